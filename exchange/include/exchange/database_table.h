#pragma once

#include <cstddef>
#include <string_view>

#include "model/entry_table.h"

namespace addressbook {

// What reading a database file into a table found.
struct TableLoad {
  bool opened = false;
  std::size_t invalid_record = 0;   // the first record with a field over its limit, from 1; 0: none
  bool more_than_capacity = false;  // records stood behind the 100th
};

// Fills the table from a database file by the rules of key 7: records up to the first invalid
// one, at most 100, phone texts converted to numbers.
TableLoad load_table(std::string_view path, EntryTable& table);

}  // namespace addressbook
