#pragma once

#include <string_view>

#include "dbfile/file_operations.h"
#include "model/entry_table.h"

namespace addressbook {

enum class SaveMode {
  append,   // "a": the records go behind what the file holds
  replace,  // "w": the file holds the records and nothing else
};

enum class SaveOutcome {
  saved,
  not_opened,   // nothing was written
  not_written,  // a step after the open failed; the file is as it was before
};

// Writes the entries in use as database records to the file at path, links followed.
// A replacement is written beside the file, flushed to the disk and renamed over it only when
// complete; an append that fails is cut back to the former length. Unless the outcome is
// saved, the file is as it was and no new file is left behind.
SaveOutcome save_database(FileOperations& files, const EntryTable& table, std::string_view path,
                          SaveMode mode);

}  // namespace addressbook
