#include "dbfile/save_file.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "dbfile/database_path.h"
#include "dbfile/record_format.h"
#include "files/held_signals.h"

namespace addressbook {

namespace {

// Each wait for a lock may find the file replaced by the save it waited for, and a new book may
// be made by another program meanwhile; a file that keeps changing more often than this is busy.
constexpr int kLockAttempts = 8;

// Records behind a last line without its line end would run into that line's last word.
std::string appended(bool ends_with_line_feed, const std::string& records) {
  if (ends_with_line_feed || records.empty()) {
    return records;
  }
  return "\r\n" + records;
}

bool may_not(const std::error_code& error) {
  return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

SaveOutcome write_device(FileOperations& files, const SaveTarget& target,
                         const std::string& records) {
  SaveFile f1;
  if (files.open(target, OpenPurpose::device, f1)) {
    return SaveOutcome::not_opened;
  }
  std::error_code error = files.write(f1, 0, records);
  if (!error) {
    error = files.flush_to_disk(f1);
  }
  const std::error_code closed = files.close(f1);
  return error || closed ? SaveOutcome::not_written : SaveOutcome::saved;
}

// A new file renamed over the target. Nothing when it cannot be made, with the reason; nothing
// either, and made_meanwhile, when a missing target was made by another program meanwhile.
SaveOutcome write_replacement(FileOperations& files, const SaveTarget& target,
                              const std::string& contents, std::error_code& open_error,
                              bool& made_meanwhile) {
  SaveFile f1;
  open_error = files.open(target, OpenPurpose::replacement, f1);
  if (open_error) {
    return SaveOutcome::not_opened;
  }
  std::error_code error = files.write(f1, 0, contents);
  if (!error) {
    error = files.flush_to_disk(f1);
  }
  // The handle goes whatever happened before.
  const std::error_code closed = files.close(f1);
  if (!error) {
    error = closed;
  }
  const bool exists = target.kind == SaveTarget::Kind::regular_file;
  if (!error) {
    error = files.rename(f1.path, target.path, exists);
    made_meanwhile = !exists && error == std::errc::file_exists;
  }
  if (!error) {
    return SaveOutcome::saved;
  }
  files.remove(f1.path);
  return SaveOutcome::not_written;
}

// The target written where it stands. old holds its bytes when they could be read.
SaveOutcome write_in_place(FileOperations& files, const SaveTarget& target, SaveMode mode,
                           const std::string& records, const std::string* old) {
  if (mode == SaveMode::replace && old == nullptr) {
    return SaveOutcome::not_opened;  // nothing to put back after a failure
  }
  SaveFile f1;
  if (files.open(target, OpenPurpose::in_place, f1)) {
    return SaveOutcome::not_opened;
  }
  const std::uintmax_t start = mode == SaveMode::append ? f1.length_at_open : 0;
  // A file that may not be read gets a line end first, to be safe; one whose last byte cannot
  // be read gets nothing.
  bool ends_with_line_feed = f1.length_at_open == 0;
  if (mode == SaveMode::append && !ends_with_line_feed && f1.readable) {
    char last = 0;
    if (files.read_last_byte(f1, last)) {
      files.close(f1);
      return SaveOutcome::not_opened;
    }
    ends_with_line_feed = last == '\n';
  }
  const std::string bytes =
      mode == SaveMode::append ? appended(ends_with_line_feed, records) : records;
  std::error_code error = files.write(f1, start, bytes);
  if (!error) {
    error = files.cut_back(f1, start + bytes.size());
  }
  if (!error) {
    error = files.flush_to_disk(f1);
  }
  if (error) {
    // What fails while putting the old bytes back cannot be helped.
    if (mode == SaveMode::replace) {
      files.write(f1, 0, *old);
      files.cut_back(f1, old->size());
    } else {
      files.cut_back(f1, f1.length_at_open);
    }
    files.flush_to_disk(f1);
  }
  // Once flushed, the bytes are on the disk whatever closing says.
  files.close(f1);
  return error ? SaveOutcome::not_written : SaveOutcome::saved;
}

bool meets(const BookCondition& condition, std::string_view book, std::size_t entries) {
  if ((condition.empty && !book.empty()) ||
      (condition.unchanged_from && *condition.unchanged_from != book) ||
      (condition.takes_records && !book_end(book).takes_records())) {
    return false;
  }
  if (!condition.most_records) {
    return true;
  }
  if (entries > *condition.most_records) {
    return false;
  }
  const std::size_t room = *condition.most_records - entries;
  return count_records(book, room + 1) <= room;
}

SaveOutcome save_file(FileOperations& files, const SaveTarget& target, SaveMode mode,
                      const std::string& records, std::size_t entries,
                      const BookCondition& condition, bool& made_meanwhile) {
  const bool exists = target.kind == SaveTarget::Kind::regular_file;
  const bool checked = condition.asks_anything();
  std::string old;
  bool have_old = false;
  if (exists && (mode == SaveMode::append || checked)) {
    const std::error_code error = files.read(target, old);
    // A file that may be written but not read can still be appended to in place, unless the
    // condition needs its bytes.
    if (error && (checked || !may_not(error))) {
      return SaveOutcome::not_opened;
    }
    have_old = !error;
  }
  if (checked && !meets(condition, old, entries)) {
    return SaveOutcome::refused;
  }
  const bool keeps_old = have_old && mode == SaveMode::append;
  if (!exists || (target.links == 1 && (mode == SaveMode::replace || keeps_old))) {
    const std::string contents =
        keeps_old ? old + appended(old.empty() || old.back() == '\n', records) : records;
    std::error_code open_error;
    const SaveOutcome outcome =
        write_replacement(files, target, contents, open_error, made_meanwhile);
    // A folder that cannot be written, or an owner that cannot be given to a new file, leaves
    // writing in place.
    if (outcome != SaveOutcome::not_opened || !exists || !may_not(open_error)) {
      return outcome;
    }
  }
  if (mode == SaveMode::replace && !have_old) {
    if (files.read(target, old)) {
      return SaveOutcome::not_opened;  // nothing to put back after a failure
    }
    have_old = true;
  }
  return write_in_place(files, target, mode, records, have_old ? &old : nullptr);
}

// The book's turn, for the file now at path: target as it is under the lock. An outcome when
// the save cannot go on.
std::optional<SaveOutcome> take_turn(FileOperations& files, const std::filesystem::path& path,
                                     SaveTarget& target, SaveLock& lock) {
  for (int attempt = 0;; ++attempt) {
    if (const std::error_code error = files.lock(target, lock)) {
      return error == std::errc::operation_would_block ? SaveOutcome::busy
                                                       : SaveOutcome::not_opened;
    }
    // Another save may have replaced the file while this one waited: then the new one is
    // the one to wait for.
    SaveTarget now;
    if (files.inspect(path, now)) {
      return SaveOutcome::not_opened;
    }
    const bool same = now.path == target.path && now.kind == target.kind &&
                      now.device == target.device && now.inode == target.inode;
    target = now;
    if (same) {
      return std::nullopt;
    }
    lock = SaveLock{};
    if (attempt == kLockAttempts) {
      return SaveOutcome::busy;
    }
  }
}

}  // namespace

std::error_code SaveTurn::take(std::string_view path) {
  lock_ = SaveLock{};
  taken_ = false;
  if (!is_usable_path(path)) {
    return std::make_error_code(std::errc::invalid_argument);
  }
  path_ = std::filesystem::path(path);
  if (const std::error_code error = files_.inspect(path_, target_)) {
    return error;
  }
  if (const std::optional<SaveOutcome> refused = take_turn(files_, path_, target_, lock_)) {
    return *refused == SaveOutcome::busy ? std::make_error_code(std::errc::operation_would_block)
                                         : std::make_error_code(std::errc::permission_denied);
  }
  files_.remove_leftovers(folder_of(target_.path));
  taken_ = true;
  return {};
}

SaveOutcome save_contents(FileOperations& files, const SaveTurn& turn, std::string_view path,
                          std::string_view contents, SaveMode mode) {
  if (!is_usable_path(path) || !turn.taken()) {
    return SaveOutcome::not_opened;
  }
  const HeldSignals held_signals;
  SaveTarget target;
  if (files.inspect(std::filesystem::path(path), target) ||
      (target.kind != SaveTarget::Kind::missing && target.kind != SaveTarget::Kind::regular_file) ||
      folder_of(target.path) != folder_of(turn.book().path)) {
    return SaveOutcome::not_opened;
  }
  bool made_meanwhile = false;
  const SaveOutcome outcome =
      save_file(files, target, mode, std::string(contents), 0, BookCondition{}, made_meanwhile);
  // Made by a program that does not take turns: it is not written over.
  return made_meanwhile ? SaveOutcome::busy : outcome;
}

SaveOutcome save_database(FileOperations& files, const EntryTable& table, std::string_view path,
                          SaveMode mode, const BookCondition& condition) {
  if (!is_usable_path(path)) {
    return SaveOutcome::not_opened;
  }
  const HeldSignals held_signals;
  SaveTarget target;
  const std::filesystem::path typed(path);
  if (files.inspect(typed, target)) {
    return SaveOutcome::not_opened;
  }
  const std::string records = records_of(table);
  switch (target.kind) {
    case SaveTarget::Kind::missing:
    case SaveTarget::Kind::regular_file:
      break;
    case SaveTarget::Kind::character_device:
      return write_device(files, target, records);
    case SaveTarget::Kind::other:
      return SaveOutcome::not_opened;
  }
  for (int attempt = 0;; ++attempt) {
    SaveLock lock;
    if (const std::optional<SaveOutcome> refused = take_turn(files, typed, target, lock)) {
      return *refused;
    }
    if (target.kind != SaveTarget::Kind::missing && target.kind != SaveTarget::Kind::regular_file) {
      return SaveOutcome::not_opened;
    }
    files.remove_leftovers(folder_of(target.path));
    bool made_meanwhile = false;
    const SaveOutcome outcome =
        save_file(files, target, mode, records, static_cast<std::size_t>(table.add_count),
                  condition, made_meanwhile);
    if (!made_meanwhile) {
      return outcome;
    }
    // Another program made the book while this save wrote a new one, without this user's
    // lock: the records go onto the book it made.
    if (attempt == kLockAttempts) {
      return SaveOutcome::busy;
    }
    if (files.inspect(typed, target)) {
      return SaveOutcome::not_opened;
    }
  }
}

}  // namespace addressbook
