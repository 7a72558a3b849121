#pragma once

#include <filesystem>
#include <optional>

#include "app/menu_buffers.h"
#include "dbfile/book_version.h"
#include "files/file_operations.h"
#include "model/entry_table.h"

namespace addressbook {

// Everything the program keeps for the whole run, owned by whoever runs the menu loop.
struct AppState {
  EntryTable table;
  MenuBuffers buffers;
  std::optional<BookVersion> loaded_book;  // the file key 7 last loaded, as it was then
};

// Where the program finds its fixed files on this system.
struct AppSetup {
  std::filesystem::path introduction_file;
  FileOperations& files;  // what a save writes through
};

}  // namespace addressbook
