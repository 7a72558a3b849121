#pragma once

#include <cstdint>

#include "console/console.h"
#include "model/entry_table.h"

namespace addressbook {

// Menu key 6: sorts the entries by name and reports the result.
void sort_entries(Console& console, EntryTable& table);

// Orders the entries in use by name, stably. -1 when the table is empty, else 0.
std::int16_t SortAllEntries(EntryTable& table);

}  // namespace addressbook
