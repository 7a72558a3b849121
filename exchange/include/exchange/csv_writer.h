#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace addressbook {

// The first row of an export: "name,address,phone" and CR LF.
std::string csv_header();

// One table entry (code page bytes) as a row of UTF-8 fields ending in CR LF.
std::string csv_row_of_entry(std::string_view name, std::string_view address, std::int64_t phone);

// A field as written: in double quotes, its quotes doubled, when it holds a comma, a quote, a
// line break or blanks at either end; otherwise as it is.
std::string csv_field(std::string_view text);

}  // namespace addressbook
