#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace addressbook {

// What a save finds at its path, with symbolic links followed.
struct SaveTarget {
  enum class Kind { missing, regular_file, character_device, other };  // other: a folder, a pipe
  std::filesystem::path path;  // where the records go: the typed path with its links followed
  Kind kind = Kind::missing;
  std::filesystem::perms permissions = std::filesystem::perms::none;  // of an existing file
};

// How a save opens the file it writes.
enum class OpenPurpose {
  // A new file beside the target, to be renamed over it once complete. An existing target
  // must be writable, and its permissions are given to the new file.
  replacement,
  // The target itself, every write going to its end.
  append,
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

// Every step a save takes on the file system. Each reports failure as an error code, so a
// test can make any single step fail.
class FileOperations {
 public:
  virtual ~FileOperations() = default;

  virtual std::error_code inspect(const std::filesystem::path& path, SaveTarget& target) = 0;
  virtual std::error_code open(const SaveTarget& target, OpenPurpose purpose, SaveFile& file) = 0;
  // All of bytes, or a failure.
  virtual std::error_code write(SaveFile& file, std::string_view bytes) = 0;
  // Until the bytes written are on the disk.
  virtual std::error_code flush_to_disk(SaveFile& file) = 0;
  // The handle is released whatever the result.
  virtual std::error_code close(SaveFile& file) = 0;
  // Puts from in the place of to at once, never leaving to half written; durable when done.
  virtual std::error_code rename(const std::filesystem::path& from,
                                 const std::filesystem::path& to) = 0;

  // Undoing a failed save: cutting an appended file back to its former length, open or closed,
  // and removing a new file that is not wanted.
  virtual std::error_code cut_back(SaveFile& file, std::uintmax_t length) = 0;
  virtual std::error_code remove(const std::filesystem::path& path) = 0;
};

}  // namespace addressbook
