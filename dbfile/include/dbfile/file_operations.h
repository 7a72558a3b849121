#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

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
};

// How a save opens the file it writes.
enum class OpenPurpose {
  // A new file beside the target, to be renamed over it once complete. An existing target
  // must be writable, and the new file gets its owner, group and permissions: when they
  // cannot all be given, the open fails with a permission error.
  replacement,
  // The target itself, written where it stands: its other names and its identity stay.
  in_place,
  // The target itself as it is: a device has no contents to keep.
  device,
};

// A file a save has open.
struct SaveFile {
  int handle = -1;             // -1 once closed
  std::filesystem::path path;  // the file being written: for a replacement, the new file
  std::uintmax_t length_at_open = 0;
  bool ends_with_line_feed = true;  // empty, or its last byte is a line feed
};

// Keeps other saves out of one folder while held.
struct SaveLock {
  int handle = -1;  // -1 when nothing is held
};

// Every step a save takes on the file system. Each reports failure as an error code, so a
// test can make any single step fail.
class FileOperations {
 public:
  virtual ~FileOperations() = default;

  virtual std::error_code inspect(const std::filesystem::path& path, SaveTarget& target) = 0;
  // Waits briefly for a save of another program in the same folder to end; fails with
  // operation_would_block when it does not. A lock left by a program that died is free.
  virtual std::error_code lock(const std::filesystem::path& folder, SaveLock& held) = 0;
  virtual void unlock(SaveLock& held) = 0;
  // New files of saves killed before they were renamed; only called under the lock.
  virtual void remove_leftovers(const std::filesystem::path& folder) = 0;
  // The whole contents of the target, as long as it was when opened.
  virtual std::error_code read(const SaveTarget& target, std::string& bytes) = 0;
  virtual std::error_code open(const SaveTarget& target, OpenPurpose purpose, SaveFile& file) = 0;
  // All of bytes at offset, or a failure.
  virtual std::error_code write(SaveFile& file, std::uintmax_t offset, std::string_view bytes) = 0;
  // Ends the file at length.
  virtual std::error_code cut_back(SaveFile& file, std::uintmax_t length) = 0;
  // Until the bytes written are on the disk.
  virtual std::error_code flush_to_disk(SaveFile& file) = 0;
  // The handle is released whatever the result.
  virtual std::error_code close(SaveFile& file) = 0;
  // Puts from in the place of to at once, never leaving to half written; durable when done.
  virtual std::error_code rename(const std::filesystem::path& from,
                                 const std::filesystem::path& to) = 0;
  virtual std::error_code remove(const std::filesystem::path& path) = 0;
};

// The folder a save's new file and its lock live in.
inline std::filesystem::path folder_of(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace addressbook
