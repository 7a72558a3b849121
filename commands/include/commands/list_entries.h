#pragma once

#include <cstdint>

#include "console/console.h"
#include "model/entry_table.h"

namespace addressbook {

// Menu key 5: shows every entry, one per key press, then the result line.
void list_all_entries(Console& console, const EntryTable& table);

// -1 when the table is empty, else 0.
std::int16_t ListAll(Console& console, const EntryTable& table);

}  // namespace addressbook
