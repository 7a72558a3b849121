#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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
  std::uintmax_t size = 0;  // of an existing file, as the system tells it
  bool linked = false;      // reached through a symbolic link
};

// The most bytes the program reads of a file of each kind; a longer one is refused with
// file_too_large before it is read. A book of the most entries takes some 20 KiB, a card with
// a photo a few hundred, so these leave room for years of appends and for large photos while
// keeping what a file can make the program read, hash or hold in memory bounded.
inline constexpr std::uintmax_t kMostBookBytes = std::uintmax_t{64} << 20U;
inline constexpr std::uintmax_t kMostStateBytes = std::uintmax_t{16} << 20U;
inline constexpr std::uintmax_t kMostCardBytes = std::uintmax_t{16} << 20U;

// Takes each piece of a file as it is read.
using ReadPiece = std::function<void(std::string_view)>;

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
  UniqueFd book_turn;  // the book's turn file, or where none can be, the book itself, locked
};

// Every step a save, a state file or a card takes on the file system. Each reports failure as
// an error code, so a test can make any single step fail.
class FileOperations {
 public:
  virtual ~FileOperations() = default;

  // Symbolic links are followed as the system itself does, but in a folder that another user
  // or a group may write, a link or a file that is neither the user's nor the folder owner's is
  // refused with permission_denied, and so is a file with other names there: another user
  // could have planted it, or linked it to a file of the user's.
  virtual std::error_code inspect(const std::filesystem::path& path, SaveTarget& target) = 0;
  // Waits briefly for another save of the same book to end; fails with operation_would_block
  // when it does not. Only a save of the same user, or of one who may write the book, can
  // hold it or keep it from others: a user who may only read the book cannot. A lock left by a
  // program that died is free.
  virtual std::error_code lock(const SaveTarget& target, SaveLock& held) = 0;
  // New files of the user's own saves and syncs that were killed before they were renamed;
  // those of one still under way stay.
  virtual void remove_leftovers(const std::filesystem::path& folder) = 0;
  // The contents of the regular file at target.path, as long as it was when opened, in
  // bounded pieces. A link in its place is not followed; a file longer than most fails with
  // file_too_large before any of it is read.
  virtual std::error_code read(const SaveTarget& target, std::uintmax_t most,
                               const ReadPiece& piece) = 0;
  // The whole contents of a book at target.
  std::error_code read(const SaveTarget& target, std::string& bytes) {
    bytes.clear();
    return read(target, kMostBookBytes, [&](std::string_view part) { bytes.append(part); });
  }
  // As read, for a file that must be the user's alone, judged on the very file opened, so that
  // nothing another user puts in its place after a look is read: no_such_file_or_directory
  // when nothing is there; operation_not_permitted for a link, a file not regular, another
  // user's, one with other names, or one a group or all may write.
  virtual std::error_code read_own(const std::filesystem::path& path, std::uintmax_t most,
                                   const ReadPiece& piece) = 0;
  // The names in folder but "." and "..", in the system's order.
  virtual std::error_code list(const std::filesystem::path& folder,
                               std::vector<std::string>& names) = 0;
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
  // Puts from in the place of to at once, never leaving to half written. Unless may_replace,
  // fails with file_exists when to exists, and changes nothing. The new name is durable once
  // the folder is flushed (flush_folder).
  virtual std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to,
                                 bool may_replace) = 0;
  virtual std::error_code remove(const std::filesystem::path& path) = 0;
  // The folder at path, only for the user (0700); nothing when a folder is there already,
  // not_a_directory when something else is.
  virtual std::error_code make_folder(const std::filesystem::path& path) = 0;
  // Until the names given and removed in folder are on the disk. A folder that cannot be
  // flushed fails nothing, for books and cards alike: their contents were flushed before they
  // were named, and only the names wait for the system to write them.
  virtual void flush_folder(const std::filesystem::path& folder) = 0;
};

// The folder a save's new file lives in.
inline std::filesystem::path folder_of(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace addressbook
