#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "model/entry_table.h"

namespace addressbook {

// Menu key 3: asks for a phone number and lists the entries that have it. iphone_search keeps
// the latest number read.
void find_by_phone(Console& console, EntryTable& table, std::int64_t& iphone_search);
// Menu key 4: asks for a name and lists the entries that have it. name_search keeps the
// latest name read.
void find_by_name(Console& console, EntryTable& table, std::string& name_search);

// 0 when any entry matched, else -1.
std::int16_t FindPhone(Console& console, EntryTable& table, std::int64_t p);
std::int16_t FindName(Console& console, EntryTable& table, std::string_view nam);

}  // namespace addressbook
