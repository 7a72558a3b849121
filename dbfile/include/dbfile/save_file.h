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
  busy,         // another program kept saving the same book; nothing was written
};

// Writes the entries in use as database records to the file at path, links followed (but
// not a link another user could have planted in a sticky folder that all may write).
//
// The whole new contents ("a": the old bytes and the records) go in one write to a new file
// beside the old one, which is flushed to the disk and renamed over it only when complete.
// The new file is the user's alone until it has the old file's owner, group, permissions and
// extended attributes, its access list among them; a new book stays the user's alone. A file
// with other names, in a folder the user cannot write, or whose identity a new file cannot
// be given, is written where it stands, with its old bytes kept to put back when a step
// fails. Signals that end the program wait until the save is over, and saves of one book
// take turns: those of the same user, and of users who may write the book. A reader of the
// book or the folder cannot make a save wait. Before it writes, a save removes the new files
// that the user's own dead saves left in the folder. Unless the outcome is saved, the file is
// as it was and no new file is left behind.
SaveOutcome save_database(FileOperations& files, const EntryTable& table, std::string_view path,
                          SaveMode mode);

}  // namespace addressbook
