#pragma once

#include "console/console.h"
#include "dbfile/file_operations.h"
#include "model/entry_table.h"

namespace addressbook {

// Menu key 8: clears the screen, then exitmenu.
void exit_dialog(Console& console, const EntryTable& table, FileOperations& files);

// Asks whether to save first, saving through files; ends the program through console.exit, or
// returns to the menu when the user cancels or the save failed. The table is only read.
void exitmenu(Console& console, const EntryTable& table, FileOperations& files);

}  // namespace addressbook
