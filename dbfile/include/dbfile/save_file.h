#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "files/file_operations.h"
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
  refused,      // the book was not as the save's condition asks; nothing was written
};

// How a save ended, and why when it failed.
struct SaveResult {
  SaveOutcome outcome = SaveOutcome::saved;
  std::error_code reason;      // the system's reason for a failure, when it gave one
  bool may_hold_part = false;  // written in place, and the old bytes could not be put back: the
                               // file may hold part of the new records
  // The outcome alone, for callers whose messages are fixed.
  operator SaveOutcome() const { return outcome; }
};

// What the book must be for a save to go ahead, judged under the save's locks by the very
// bytes the records go behind or replace, so a change another program made after the caller
// looked is seen. A book that cannot be read then is not opened; a device has no book to
// judge.
struct BookCondition {
  // The book may be missing or empty only: a save that must neither empty a book nor add to
  // one unasked.
  bool empty = false;
  // The book's records, counted as a load reads them, and the table's entries together at
  // most this many.
  std::optional<std::size_t> most_records;
  // Records written behind the book are read as those records (BookEnd::takes_records).
  bool takes_records = false;
  // The book holds these bytes and no others, as when the caller looked; a missing book holds
  // none.
  std::optional<std::string> unchanged_from;

  bool asks_anything() const {
    return empty || most_records.has_value() || takes_records || unchanged_from.has_value();
  }
};

// Writes the entries in use as database records to the file at path, links followed (but
// not a link or file another user could have planted in a folder others may write).
//
// The whole new contents ("a": the old bytes, copied in pieces, and the records) go to a new
// file beside the old one, which is flushed to the disk and renamed over it only when complete.
// The new file is the user's alone until it has the old file's owner, group, permissions and
// extended attributes, its access list among them; a new book stays the user's alone. A file
// with other names, in a folder the user cannot write, or whose identity a new file cannot
// be given, is written where it stands, with its old bytes kept to put back when a step
// fails. Signals that end the program wait until the save is over, and saves of one book
// take turns: those of the same user, and of users who may write the book. A reader of the
// book or the folder cannot make a save wait. Before it writes, a save removes the new files
// that the user's own dead saves left in the folder. A book beyond kMostBookBytes is not
// opened. Unless the outcome is saved, the file is as it was (but see may_hold_part) and no
// new file is left behind.
SaveResult save_database(FileOperations& files, const EntryTable& table, std::string_view path,
                         SaveMode mode, const BookCondition& condition = {});

// The turn of one book's saves, held over several saves in a row: while it is held, other
// saves of the book wait, as they wait for a save, so a program that reads a book, decides
// and writes it back, and files beside it that only such a program writes, loses no save
// made meanwhile. Released on destruction.
class SaveTurn {
 public:
  explicit SaveTurn(FileOperations& files) : files_(files) {}
  SaveTurn(const SaveTurn&) = delete;
  SaveTurn& operator=(const SaveTurn&) = delete;

  // Waits briefly for the turn of the book at path, links followed, as a save does, and
  // removes what the user's own dead saves left beside it. operation_would_block when another
  // program kept the turn.
  std::error_code take(std::string_view path);
  bool taken() const { return taken_; }
  // The book as it was when the turn was taken.
  const SaveTarget& book() const { return target_; }

 private:
  FileOperations& files_;
  SaveLock lock_;
  std::filesystem::path path_;
  SaveTarget target_;
  bool taken_ = false;
};

// Writes contents to the file at path, links followed, all or nothing as save_database writes
// records, under a turn already taken: for the turn's book, or for a file beside it that is
// written only under that turn. The save does not wait for the turn again. not_opened when
// the file stands in another folder than the book.
SaveResult save_contents(FileOperations& files, const SaveTurn& turn, std::string_view path,
                         std::string_view contents, SaveMode mode);

}  // namespace addressbook
