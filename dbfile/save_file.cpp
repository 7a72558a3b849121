#include "dbfile/save_file.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "dbfile/database_path.h"
#include "dbfile/record_format.h"
#include "files/held_signals.h"
#include "files/new_file.h"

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

SaveResult failed(SaveOutcome outcome, std::error_code reason) {
  return SaveResult{outcome, reason};
}

SaveResult write_device(FileOperations& files, const SaveTarget& target,
                        const std::string& records) {
  SaveFile f1;
  if (const std::error_code error = files.open(target, OpenPurpose::device, f1)) {
    return failed(SaveOutcome::not_opened, error);
  }
  std::error_code error = files.write(f1, 0, records);
  if (!error) {
    error = files.flush_to_disk(f1);
  }
  if (const std::error_code closed = files.close(f1); !error) {
    error = closed;
  }
  return error ? failed(SaveOutcome::not_written, error) : SaveResult{};
}

// Writes a new file's contents from its start; sets not_read when what failed was reading the
// old book it copies.
using Filling = std::function<std::error_code(FileOperations&, SaveFile&, bool& not_read)>;

// A new file renamed over the target, filled by fill. Nothing when it cannot be made or fill
// cannot read what it copies, with the reason; nothing either, and made_meanwhile, when a
// missing target was made by another program meanwhile.
SaveResult write_replacement(FileOperations& files, const SaveTarget& target, const Filling& fill,
                             bool& made_meanwhile) {
  const bool exists = target.kind == SaveTarget::Kind::regular_file;
  bool read_failed = false;
  NewFileStep failed_at = NewFileStep::make;
  const std::error_code error = write_new_contents(
      files, target, exists, [&](SaveFile& file) { return fill(files, file, read_failed); },
      failed_at);
  if (!error) {
    files.flush_folder(folder_of(target.path));
    return {};
  }
  made_meanwhile = !exists && failed_at == NewFileStep::rename && error == std::errc::file_exists;
  return failed(failed_at == NewFileStep::make || read_failed ? SaveOutcome::not_opened
                                                              : SaveOutcome::not_written,
                error);
}

// The target written where it stands. old holds its bytes when they could be read.
SaveResult write_in_place(FileOperations& files, const SaveTarget& target, SaveMode mode,
                          const std::string& records, const std::string* old) {
  if (mode == SaveMode::replace && old == nullptr) {
    return failed(SaveOutcome::not_opened, {});  // nothing to put back after a failure
  }
  SaveFile f1;
  if (const std::error_code error = files.open(target, OpenPurpose::in_place, f1)) {
    return failed(SaveOutcome::not_opened, error);
  }
  const std::uintmax_t start = mode == SaveMode::append ? f1.length_at_open : 0;
  // A file that may not be read gets a line end first, to be safe; one whose last byte cannot
  // be read gets nothing.
  bool ends_with_line_feed = f1.length_at_open == 0;
  if (mode == SaveMode::append && !ends_with_line_feed && f1.readable) {
    char last = 0;
    if (const std::error_code error = files.read_last_byte(f1, last)) {
      files.close(f1);
      return failed(SaveOutcome::not_opened, error);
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
  bool may_hold_part = false;
  if (error) {
    std::error_code put_back;
    if (mode == SaveMode::replace) {
      put_back = files.write(f1, 0, *old);
      if (const std::error_code cut = files.cut_back(f1, old->size()); !put_back) {
        put_back = cut;
      }
    } else {
      put_back = files.cut_back(f1, f1.length_at_open);
    }
    if (const std::error_code flushed = files.flush_to_disk(f1); !put_back) {
      put_back = flushed;
    }
    may_hold_part = static_cast<bool>(put_back);
  }
  // Once flushed, the bytes are on the disk whatever closing says.
  files.close(f1);
  return error ? SaveResult{SaveOutcome::not_written, error, may_hold_part} : SaveResult{};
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

// Copies the old book into the new file piece by piece, never holding it whole, then the
// records behind it.
Filling streamed_append(const SaveTarget& target, const std::string& records) {
  return [&target, &records](FileOperations& files, SaveFile& file, bool& not_read) {
    std::uintmax_t offset = 0;
    char last = '\n';
    std::error_code written;
    const std::error_code read = files.read(target, kMostBookBytes, [&](std::string_view piece) {
      if (!written && !piece.empty()) {
        written = files.write(file, offset, piece);
        offset += piece.size();
        last = piece.back();
      }
    });
    if (read) {
      not_read = true;
      return read;
    }
    if (written) {
      return written;
    }
    return files.write(file, offset, appended(last == '\n', records));
  };
}

SaveResult save_file(FileOperations& files, const SaveTarget& target, SaveMode mode,
                     const std::string& records, std::size_t entries,
                     const BookCondition& condition, bool& made_meanwhile) {
  const bool exists = target.kind == SaveTarget::Kind::regular_file;
  if (exists && target.size > kMostBookBytes) {
    return failed(SaveOutcome::not_opened, std::make_error_code(std::errc::file_too_large));
  }
  const bool checked = condition.asks_anything();
  std::string old;
  bool have_old = false;
  if (exists && checked) {
    if (const std::error_code error = files.read(target, old)) {
      return failed(SaveOutcome::not_opened, error);
    }
    have_old = true;
  }
  // A missing book is judged as an empty one.
  if (checked && !meets(condition, old, entries)) {
    return failed(SaveOutcome::refused, {});
  }
  const bool append = mode == SaveMode::append;
  if (!exists || target.links == 1) {
    Filling fill;
    if (!append || !exists) {
      fill = [&records](FileOperations& each, SaveFile& file, bool&) {
        return each.write(file, 0, records);
      };
    } else if (have_old) {
      fill = [&](FileOperations& each, SaveFile& file, bool&) {
        return each.write(file, 0, old + appended(old.empty() || old.back() == '\n', records));
      };
    } else {
      fill = streamed_append(target, records);
    }
    const SaveResult result = write_replacement(files, target, fill, made_meanwhile);
    // A folder that cannot be written, an owner that cannot be given to a new file, or for a,
    // a book that may be written but not read, leaves writing in place.
    if (result.outcome != SaveOutcome::not_opened || !exists || !may_not(result.reason)) {
      return result;
    }
  }
  if (!append && !have_old) {
    if (const std::error_code error = files.read(target, old)) {
      return failed(SaveOutcome::not_opened, error);  // nothing to put back after a failure
    }
    have_old = true;
  }
  return write_in_place(files, target, mode, records, have_old ? &old : nullptr);
}

// The book's turn, for the file now at path: target as it is under the lock. An outcome when
// the save cannot go on.
std::optional<SaveResult> take_turn(FileOperations& files, const std::filesystem::path& path,
                                    SaveTarget& target, SaveLock& lock) {
  for (int attempt = 0;; ++attempt) {
    if (const std::error_code error = files.lock(target, lock)) {
      return failed(
          error == std::errc::operation_would_block ? SaveOutcome::busy : SaveOutcome::not_opened,
          error);
    }
    // Another save may have replaced the file while this one waited: then the new one is
    // the one to wait for.
    SaveTarget now;
    if (const std::error_code error = files.inspect(path, now)) {
      return failed(SaveOutcome::not_opened, error);
    }
    const bool same = now.path == target.path && now.kind == target.kind &&
                      now.device == target.device && now.inode == target.inode;
    target = now;
    if (same) {
      return std::nullopt;
    }
    lock = SaveLock{};
    if (attempt == kLockAttempts) {
      return failed(SaveOutcome::busy, std::make_error_code(std::errc::operation_would_block));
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
  if (const std::optional<SaveResult> refused = take_turn(files_, path_, target_, lock_)) {
    return refused->outcome == SaveOutcome::busy
               ? std::make_error_code(std::errc::operation_would_block)
               : std::make_error_code(std::errc::permission_denied);
  }
  files_.remove_leftovers(folder_of(target_.path));
  taken_ = true;
  return {};
}

SaveResult save_contents(FileOperations& files, const SaveTurn& turn, std::string_view path,
                         std::string_view contents, SaveMode mode) {
  if (!is_usable_path(path) || !turn.taken()) {
    return failed(SaveOutcome::not_opened, std::make_error_code(std::errc::invalid_argument));
  }
  const HeldSignals held_signals;
  SaveTarget target;
  if (const std::error_code error = files.inspect(std::filesystem::path(path), target)) {
    return failed(SaveOutcome::not_opened, error);
  }
  if ((target.kind != SaveTarget::Kind::missing && target.kind != SaveTarget::Kind::regular_file) ||
      folder_of(target.path) != folder_of(turn.book().path)) {
    return failed(SaveOutcome::not_opened, std::make_error_code(std::errc::invalid_argument));
  }
  bool made_meanwhile = false;
  const SaveResult result =
      save_file(files, target, mode, std::string(contents), 0, BookCondition{}, made_meanwhile);
  // Made by a program that does not take turns: it is not written over.
  return made_meanwhile
             ? failed(SaveOutcome::busy, std::make_error_code(std::errc::operation_would_block))
             : result;
}

SaveResult save_database(FileOperations& files, const EntryTable& table, std::string_view path,
                         SaveMode mode, const BookCondition& condition) {
  if (!is_usable_path(path)) {
    return failed(SaveOutcome::not_opened, std::make_error_code(std::errc::invalid_argument));
  }
  SaveTarget target;
  const std::filesystem::path typed(path);
  if (const std::error_code error = files.inspect(typed, target)) {
    return failed(SaveOutcome::not_opened, error);
  }
  const std::string records = records_of(table);
  switch (target.kind) {
    case SaveTarget::Kind::missing:
    case SaveTarget::Kind::regular_file:
      break;
    case SaveTarget::Kind::character_device:
      // Signals are not held here: a terminal whose output is stopped keeps the write waiting,
      // and SIGTERM must still end the program meanwhile.
      return write_device(files, target, records);
    case SaveTarget::Kind::other:
      // Refused at once, never waited on: a pipe or a folder is no book.
      return failed(SaveOutcome::not_opened, std::make_error_code(std::errc::invalid_argument));
  }
  const HeldSignals held_signals;
  for (int attempt = 0;; ++attempt) {
    SaveLock lock;
    if (const std::optional<SaveResult> refused = take_turn(files, typed, target, lock)) {
      return *refused;
    }
    if (target.kind != SaveTarget::Kind::missing && target.kind != SaveTarget::Kind::regular_file) {
      return failed(SaveOutcome::not_opened, std::make_error_code(std::errc::invalid_argument));
    }
    files.remove_leftovers(folder_of(target.path));
    bool made_meanwhile = false;
    const SaveResult result =
        save_file(files, target, mode, records, static_cast<std::size_t>(table.add_count),
                  condition, made_meanwhile);
    if (!made_meanwhile) {
      return result;
    }
    // Another program made the book while this save wrote a new one, without this user's
    // lock: the records go onto the book it made.
    if (attempt == kLockAttempts) {
      return failed(SaveOutcome::busy, std::make_error_code(std::errc::operation_would_block));
    }
    if (const std::error_code error = files.inspect(typed, target)) {
      return failed(SaveOutcome::not_opened, error);
    }
  }
}

}  // namespace addressbook
