#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "files/save_lock.h"
#include "files/unique_fd.h"

namespace addressbook {

// What a save finds at its path, with symbolic links followed.
struct SaveTarget {
  enum class Kind { missing, regular_file, character_device, other };  // other: a folder, a pipe
  std::filesystem::path path;  // where the records go: the typed path with its links followed
  Kind kind = Kind::missing;
  std::filesystem::perms permissions = std::filesystem::perms::none;  // of an existing file
  std::uintmax_t links = 0;                                           // names the existing file has
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint64_t device = 0;  // with inode, which file it is
  std::uint64_t inode = 0;
};

// How a save opens the file it writes.
enum class OpenPurpose {
  // A new file beside the target, to be renamed over it once complete, open to nobody else
  // until it is. An existing target must be writable, and the new file gets its owner,
  // group, permissions and extended attributes, its access list among them: when they
  // cannot all be given, the open fails with operation_not_permitted.
  replacement,
  // The target itself, written where it stands: its other names and its identity stay.
  in_place,
  // The target itself as it is: a device has no contents to keep.
  device,
};

// A file a save has open.
struct SaveFile {
  UniqueFd handle;  // closed by FileOperations::close
  UniqueFd claim;   // a replacement's lock, until it is renamed or removed: it is not dead; none
                    // where the file system keeps no locks
  std::filesystem::path path;  // the file being written: for a replacement, the new file
  std::uintmax_t length_at_open = 0;
  bool readable = false;  // in place: open for reading as well, so its last byte can be read
};

// Keeps other saves of the same book out while held; released when it goes.
struct SaveLock {
  LockFile own_turn;   // the saving user's own lock for the book's folder
  UniqueFd book_turn;  // the book itself, locked for writing
};

// Every step a save takes on the file system. Each reports failure as an error code, so a
// test can make any single step fail.
class FileOperations {
 public:
  virtual ~FileOperations() = default;

  // Symbolic links are followed as the system itself does, and like the system this refuses
  // with permission_denied a link or a file in a folder that is sticky and writable by all,
  // unless it is the user's or the folder owner's: another user could have planted it.
  virtual std::error_code inspect(const std::filesystem::path& path, SaveTarget& target) = 0;
  // Waits briefly for another save of the same book to end; fails with operation_would_block
  // when it does not. Only a save of the same user, or of one who may write the book, can
  // hold it; a lock left by a program that died is free.
  virtual std::error_code lock(const SaveTarget& target, SaveLock& held) = 0;
  // New files of the user's own saves that were killed before they were renamed.
  virtual void remove_leftovers(const std::filesystem::path& folder) = 0;
  // The whole contents of the target, as long as it was when opened.
  virtual std::error_code read(const SaveTarget& target, std::string& bytes) = 0;
  virtual std::error_code open(const SaveTarget& target, OpenPurpose purpose, SaveFile& file) = 0;
  // The last byte of a file open in place that is readable and not empty.
  virtual std::error_code read_last_byte(SaveFile& file, char& byte) = 0;
  // All of bytes at offset, or a failure.
  virtual std::error_code write(SaveFile& file, std::uintmax_t offset, std::string_view bytes) = 0;
  // Ends the file at length.
  virtual std::error_code cut_back(SaveFile& file, std::uintmax_t length) = 0;
  // Until the bytes written are on the disk.
  virtual std::error_code flush_to_disk(SaveFile& file) = 0;
  // The handle is released whatever the result.
  virtual std::error_code close(SaveFile& file) = 0;
  // Puts from in the place of to at once, never leaving to half written; durable when done.
  // Unless may_replace, fails with file_exists when to exists, and changes nothing.
  virtual std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to,
                                 bool may_replace) = 0;
  virtual std::error_code remove(const std::filesystem::path& path) = 0;
};

// The folder a save's new file lives in.
inline std::filesystem::path folder_of(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace addressbook
