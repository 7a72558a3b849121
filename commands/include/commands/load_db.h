#pragma once

#include <optional>

#include "console/console.h"
#include "dbfile/book_version.h"
#include "model/entry_table.h"

namespace addressbook {

// Menu key 7: the heading, then LoadDB.
void load_database(Console& console, EntryTable& table, std::optional<BookVersion>& loaded);

// Asks for a path and replaces the entries in use with the records of that file; loaded
// becomes the file's version as it was read. A file that cannot be read changes neither.
void LoadDB(Console& console, EntryTable& table, std::optional<BookVersion>& loaded);

}  // namespace addressbook
