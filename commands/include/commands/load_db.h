#pragma once

#include "console/console.h"
#include "model/entry_table.h"

namespace addressbook {

// Menu key 7: the heading, then LoadDB.
void load_database(Console& console, EntryTable& table);

// Asks for a path and replaces the entries in use with the records of that file.
void LoadDB(Console& console, EntryTable& table);

}  // namespace addressbook
