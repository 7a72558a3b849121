#pragma once

#include <optional>

#include "console/console.h"
#include "dbfile/book_version.h"
#include "files/file_operations.h"
#include "model/entry_table.h"

namespace addressbook {

// Menu key 8: clears the screen, then exitmenu.
void exit_dialog(Console& console, const EntryTable& table, FileOperations& files,
                 const std::optional<BookVersion>& loaded);

// Asks whether to save first, saving through files; ends the program through console.exit, or
// returns to the menu when the user cancels or the save failed. The table is only read.
// Writing over the file key 7 loaded (loaded: its version then) asks first when another
// program changed it since.
void exitmenu(Console& console, const EntryTable& table, FileOperations& files,
              const std::optional<BookVersion>& loaded);

}  // namespace addressbook
