#pragma once

#include <cstddef>
#include <string_view>
#include <system_error>

#include "model/entry_table.h"

namespace addressbook {

// What reading a database file into a table found.
struct TableLoad {
  bool opened = false;
  bool too_large = false;  // not opened: longer than kMostBookBytes
  std::error_code why_not_opened;
  bool read_failed = false;         // a read error part-way: the records read are not the file's
  std::size_t invalid_record = 0;   // the first record with a field over its limit, from 1; 0: none
  bool more_than_capacity = false;  // records stood behind the 100th
};

// Fills rows 0 onward of table from the database file at path and sets add_count: records up
// to the first one with a field over its limit (measured up to its first zero byte, as the
// table stores it), at most 100, phone texts converted to numbers.
TableLoad load_table(std::string_view path, EntryTable& table);

}  // namespace addressbook
