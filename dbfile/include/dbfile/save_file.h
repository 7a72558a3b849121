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
  busy,         // another program kept saving in the same folder; nothing was written
};

// Writes the entries in use as database records to the file at path, links followed.
//
// The whole new contents ("a": the old bytes and the records) go in one write to a new file
// beside the old one, which is flushed to the disk and renamed over it only when complete,
// with the old file's owner, group and permissions. A file with other names, in a folder the
// user cannot write or whose owner cannot be given to a new file, is written where it stands,
// with its old bytes kept to put back when a step fails. Signals that end the program wait
// until the save is over, and saves of other programs in the same folder wait for each other.
// Unless the outcome is saved, the file is as it was and no new file is left behind.
SaveOutcome save_database(FileOperations& files, const EntryTable& table, std::string_view path,
                          SaveMode mode);

}  // namespace addressbook
