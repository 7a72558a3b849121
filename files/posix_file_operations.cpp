#include "files/posix_file_operations.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "files/file_identity.h"
#include "files/new_file.h"
#include "files/random_name.h"

namespace addressbook {

namespace {

namespace fs = std::filesystem;

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinkHops = 40;
// New names are random, so a clash is rare and a few tries always suffice.
constexpr int kNameAttempts = 16;
// Nobody else may open a new file before it has the target's identity, and a new book stays
// the user's own.
constexpr mode_t kNewFileMode = 0600;
constexpr mode_t kPermissionBits = 07777;
constexpr std::string_view kNewFilePrefix = ".addressbook-save-";
// What syncs of earlier versions named the cards they had not finished.
constexpr std::string_view kOldCardPrefix = ".addressbook-sync-";
constexpr std::string_view kOldCardSuffix = ".tmp";
constexpr std::size_t kReadPieceBytes = std::size_t{64} * 1024;
constexpr mode_t kFolderMode = 0700;
// A device that takes no bytes for this long, such as a terminal whose output is stopped, is
// not waited for: signals are held while a save writes.
constexpr std::chrono::seconds kLongestDeviceWait{5};

std::error_code error_from(int number) {
  return {number, std::generic_category()};
}
std::error_code last_error() {
  return error_from(errno);
}

bool same_file(const struct stat& first, const struct stat& second) {
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

SaveTarget::Kind kind_of(mode_t mode) {
  if (S_ISREG(mode)) {
    return SaveTarget::Kind::regular_file;
  }
  if (S_ISCHR(mode)) {
    return SaveTarget::Kind::character_device;
  }
  return SaveTarget::Kind::other;
}

// A link or a file another user could have planted to have a save go elsewhere, or to read
// it: in a folder that another user owns or that a group or all may write, owned by neither the
// user nor the folder's owner, or a file with other names there, which another user could have
// linked to a file of the user's. The system refuses some of these in sticky folders writable by
// all when its protected_* settings are on; a save refuses them in every folder others may write,
// whatever the settings.
std::error_code refuse_planted(const fs::path& path, const struct stat& facts) {
  const uid_t user = ::geteuid();
  const bool more_names = S_ISREG(facts.st_mode) && facts.st_nlink > 1;
  if (facts.st_uid == user && !more_names) {
    return {};  // refused in no folder: a sync of 100 cards spares 100 looks at their folder
  }
  struct stat folder {};
  if (::stat(folder_of(path).c_str(), &folder) != 0) {
    return last_error();
  }
  const bool others_may_write =
      (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 || folder.st_uid != user;
  if (!others_may_write) {
    return {};
  }
  if (facts.st_uid != user && facts.st_uid != folder.st_uid) {
    return error_from(EACCES);
  }
  if (more_names) {
    return error_from(EACCES);
  }
  return {};
}

// Makes a finished rename or removal survive a crash; a folder that cannot be synced changes
// nothing, since the file's own contents were flushed before.
void sync_folder(const fs::path& folder) {
  const UniqueFd handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle.is_open()) {
    ::fsync(handle.get());
  }
}

// A new file under a random name beside the target, locked as a save's own so that no other
// save takes it for a dead one: a save removing dead ones may have removed it between its
// making and its locking, and then the next name is tried. A file system that keeps no locks
// lets no save take a file for dead, so the new file goes unlocked there.
std::error_code make_new_file(const fs::path& folder, SaveFile& file) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const fs::path path = folder / random_name(kNewFilePrefix);
    UniqueFd handle(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, kNewFileMode));
    if (!handle.is_open()) {
      if (errno == EEXIST) {
        continue;
      }
      return last_error();
    }
    const bool locked = ::flock(handle.get(), LOCK_EX | LOCK_NB) == 0;
    if (!locked && errno == EWOULDBLOCK) {
      continue;  // held by the save that is removing it
    }
    struct stat opened {};
    struct stat named {};
    if (::fstat(handle.get(), &opened) != 0 || ::lstat(path.c_str(), &named) != 0 ||
        !same_file(opened, named)) {
      continue;
    }
    // A second handle of the same open file keeps the lock once the first is closed.
    UniqueFd claim(locked ? ::dup(handle.get()) : -1);
    if (locked && !claim.is_open()) {
      const std::error_code error = last_error();
      ::unlink(path.c_str());
      return error;
    }
    file = SaveFile{std::move(handle), std::move(claim), path, 0, false};
    return {};
  }
  return error_from(EEXIST);
}

std::error_code open_replacement(const SaveTarget& target, SaveFile& file) {
  const bool exists = target.kind == SaveTarget::Kind::regular_file;
  // Renaming needs only the folder's permission; the target's own must hold as well.
  if (exists && ::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
    return last_error();
  }
  SaveFile made;
  if (const std::error_code error = make_new_file(folder_of(target.path), made)) {
    return error;
  }
  if (exists) {
    if (const std::error_code error = give_identity(made.handle.get(), target)) {
      ::unlink(made.path.c_str());
      return error;
    }
  }
  file = std::move(made);
  return {};
}

std::error_code open_in_place(const SaveTarget& target, SaveFile& file) {
  // Reading the last byte needs read access; a file that only allows writing still gets
  // appended records, behind a line end to be safe. The target's links were followed when it
  // was inspected: a link put there since is refused, and so is a file of another kind.
  bool readable = true;
  UniqueFd handle;
  struct stat facts {};
  std::error_code error = open_of_kind(target.path, O_RDWR | O_NOFOLLOW, S_IFREG, handle, facts);
  if (error == std::errc::permission_denied) {
    readable = false;
    error = open_of_kind(target.path, O_WRONLY | O_NOFOLLOW, S_IFREG, handle, facts);
  }
  if (error) {
    return error;
  }
  file = SaveFile{
      std::move(handle), {}, target.path, static_cast<std::uintmax_t>(facts.st_size), readable};
  return {};
}

// Until handle takes bytes, at most until deadline; timed_out after it.
std::error_code wait_to_write(int handle, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return error_from(ETIMEDOUT);
    }
    struct pollfd wanted {
      handle, POLLOUT, 0
    };
    const int ready = ::poll(&wanted, 1, static_cast<int>(left.count()));
    if (ready > 0) {
      return {};
    }
    if (ready < 0 && errno != EINTR) {
      return last_error();
    }
  }
}

std::error_code open_device(const SaveTarget& target, SaveFile& file) {
  // A device that waits for something before it opens must not hang the dialog, and it stays
  // non-blocking: a write waits for it only so long.
  UniqueFd handle;
  struct stat facts {};
  if (const std::error_code error =
          open_of_kind(target.path, O_WRONLY | O_NONBLOCK, S_IFCHR, handle, facts)) {
    return error;
  }
  file = SaveFile{std::move(handle), {}, target.path, 0, false};
  return {};
}

// Whether a file is the user's alone: a regular file of the user's, with no other name,
// that neither a group nor all may write.
bool own_alone(const struct stat& facts) {
  return S_ISREG(facts.st_mode) && facts.st_uid == ::geteuid() && facts.st_nlink == 1 &&
         (facts.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The bytes of the file open at handle, up to length, in pieces.
std::error_code read_pieces(const UniqueFd& handle, std::uintmax_t length, const ReadPiece& piece) {
  // A card is a few hundred bytes: a full piece for each would be zeroed for nothing.
  std::vector<char> chunk(
      static_cast<std::size_t>(std::min<std::uintmax_t>(length, kReadPieceBytes)));
  std::uintmax_t unread = length;
  while (unread > 0) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uintmax_t>(unread, chunk.size()));
    const ssize_t count = ::read(handle.get(), chunk.data(), wanted);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      return last_error();
    }
    if (count == 0) {
      break;  // cut short by another program since it was measured
    }
    unread -= static_cast<std::uintmax_t>(count);
    piece(std::string_view(chunk.data(), static_cast<std::size_t>(count)));
  }
  return {};
}

// A new file of one of the user's own saves that no save holds any more: a save holds its new
// file's lock until it is renamed or removed, and the system frees the lock of one that died.
// Another user's files stay, dead or not.
void remove_if_dead(int folder, const char* name) {
  struct stat named {};
  if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
      named.st_uid != ::geteuid()) {
    return;
  }
  UniqueFd file(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.is_open() && errno == EACCES) {
    file.reset(::openat(folder, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  }
  struct stat opened {};
  if (!file.is_open() || ::fstat(file.get(), &opened) != 0 || !same_file(opened, named) ||
      ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
    return;
  }
  // Still the file found under that name.
  if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && same_file(opened, named)) {
    ::unlinkat(folder, name, 0);
  }
}

}  // namespace

std::error_code PosixFileOperations::inspect(const fs::path& path, SaveTarget& target) {
  fs::path current = path;
  for (int hop = 0;; ++hop) {
    struct stat facts {};
    const PathAt at = path_at(current);
    if (::fstatat(at.folder, at.name, &facts, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) {
        return last_error();
      }
      target = SaveTarget{current, SaveTarget::Kind::missing};
      target.linked = hop > 0;
      return {};
    }
    if (S_ISREG(facts.st_mode) || S_ISLNK(facts.st_mode)) {
      if (const std::error_code error = refuse_planted(current, facts)) {
        return error;
      }
    }
    if (!S_ISLNK(facts.st_mode)) {
      target = SaveTarget{current,
                          kind_of(facts.st_mode),
                          static_cast<fs::perms>(facts.st_mode & kPermissionBits),
                          static_cast<std::uintmax_t>(facts.st_nlink),
                          facts.st_uid,
                          facts.st_gid,
                          static_cast<std::uint64_t>(facts.st_dev),
                          static_cast<std::uint64_t>(facts.st_ino),
                          static_cast<std::uintmax_t>(std::max<off_t>(facts.st_size, 0)),
                          hop > 0};
      return {};
    }
    if (hop == kMaxLinkHops) {
      return error_from(ELOOP);
    }
    std::error_code error;
    const fs::path link = fs::read_symlink(current, error);
    if (error) {
      return error;
    }
    // A relative link is relative to the folder the link stands in.
    current = link.is_absolute() ? link : current.parent_path() / link;
  }
}

void PosixFileOperations::remove_leftovers(const fs::path& folder) {
  const UniqueFd handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!handle.is_open()) {
    return;  // a folder that may not be read keeps what it holds
  }
  UniqueFd listing_handle(::dup(handle.get()));
  DIR* listing = listing_handle.is_open() ? ::fdopendir(listing_handle.get()) : nullptr;
  if (listing == nullptr) {
    return;
  }
  listing_handle.release();  // the listing closes it
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name(entry->d_name);
    if (name.starts_with(kNewFilePrefix) ||
        (name.starts_with(kOldCardPrefix) && name.ends_with(kOldCardSuffix))) {
      remove_if_dead(handle.get(), entry->d_name);
    }
  }
  ::closedir(listing);
}

std::error_code PosixFileOperations::read(const SaveTarget& target, std::uintmax_t most,
                                          const ReadPiece& piece) {
  // A pipe or a device in its place must not hang the program, nor a link lead it elsewhere.
  UniqueFd handle;
  std::uintmax_t length = 0;
  if (const std::error_code error = open_to_read(target.path, most, handle, length)) {
    return error;
  }
  return read_pieces(handle, length, piece);
}

std::error_code PosixFileOperations::read_own(const fs::path& path, std::uintmax_t most,
                                              const ReadPiece& piece) {
  // The first look spares opening a device or a pipe; the file opened is judged again, since
  // another user may put something else in its place in between.
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0) {
    return last_error();
  }
  if (!own_alone(named)) {
    return error_from(EPERM);
  }
  UniqueFd handle;
  struct stat facts {};
  if (const std::error_code error =
          open_of_kind(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW, S_IFREG, handle, facts)) {
    // A link or a file of another kind put there since the look.
    return error == std::errc::too_many_symbolic_link_levels || error == std::errc::invalid_argument
               ? error_from(EPERM)
               : error;
  }
  if (!own_alone(facts)) {
    return error_from(EPERM);
  }
  const auto length = static_cast<std::uintmax_t>(std::max<off_t>(facts.st_size, 0));
  if (length > most) {
    return error_from(EFBIG);
  }
  return read_pieces(handle, length, piece);
}

std::error_code PosixFileOperations::list(const fs::path& folder, std::vector<std::string>& names) {
  UniqueFd handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
  DIR* listing = handle.is_open() ? ::fdopendir(handle.get()) : nullptr;
  if (listing == nullptr) {
    return last_error();
  }
  handle.release();  // the listing closes it
  names.clear();
  errno = 0;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != "..") {
      names.emplace_back(name);
    }
  }
  const std::error_code error = errno != 0 ? last_error() : std::error_code();
  ::closedir(listing);
  return error;
}

std::error_code PosixFileOperations::open(const SaveTarget& target, OpenPurpose purpose,
                                          SaveFile& file) {
  switch (purpose) {
    case OpenPurpose::replacement:
      return open_replacement(target, file);
    case OpenPurpose::in_place:
      return open_in_place(target, file);
    case OpenPurpose::device:
      return open_device(target, file);
  }
  return error_from(EINVAL);
}

std::error_code PosixFileOperations::read_last_byte(SaveFile& file, char& byte) {
  if (file.length_at_open == 0) {
    return error_from(EINVAL);
  }
  for (;;) {
    const ssize_t count =
        ::pread(file.handle.get(), &byte, 1, static_cast<off_t>(file.length_at_open - 1));
    if (count == 1) {
      return {};
    }
    if (count < 0 && errno == EINTR) {
      continue;
    }
    // Cut short since it was opened: appending where it ended would leave a hole.
    return count < 0 ? last_error() : error_from(EIO);
  }
}

std::error_code PosixFileOperations::write(SaveFile& file, std::uintmax_t offset,
                                           std::string_view bytes) {
  auto position = static_cast<off_t>(offset);
  bool positioned = true;
  const auto deadline = std::chrono::steady_clock::now() + kLongestDeviceWait;
  while (!bytes.empty()) {
    const ssize_t count = positioned
                              ? ::pwrite(file.handle.get(), bytes.data(), bytes.size(), position)
                              : ::write(file.handle.get(), bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      if (errno == EAGAIN) {
        if (const std::error_code error = wait_to_write(file.handle.get(), deadline)) {
          return error;
        }
        continue;
      }
      // A device such as a terminal has no positions.
      if (errno == ESPIPE && positioned) {
        positioned = false;
        continue;
      }
      return last_error();
    }
    if (count == 0) {
      return error_from(EIO);
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
    position += count;
  }
  return {};
}

std::error_code PosixFileOperations::cut_back(SaveFile& file, std::uintmax_t length) {
  if (::ftruncate(file.handle.get(), static_cast<off_t>(length)) != 0) {
    return last_error();
  }
  return {};
}

std::error_code PosixFileOperations::flush_to_disk(SaveFile& file) {
  if (::fsync(file.handle.get()) == 0) {
    return {};
  }
  // A device such as /dev/null has nothing to flush.
  if (errno == EINVAL || errno == EROFS) {
    return {};
  }
  return last_error();
}

std::error_code PosixFileOperations::close(SaveFile& file) {
  return file.handle.close();
}

std::error_code PosixFileOperations::rename(const fs::path& from, const fs::path& to,
                                            bool may_replace) {
  if (may_replace) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
      return last_error();
    }
  } else if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) {
      return last_error();
    }
    // A file system that cannot rename without replacing: a second name, then the first goes.
    // One that keeps no second names either is renamed over whatever is there.
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
    } else if (errno == EEXIST || ::rename(from.c_str(), to.c_str()) != 0) {
      return last_error();
    }
  }
  return {};
}

std::error_code PosixFileOperations::make_folder(const fs::path& path) {
  if (::mkdir(path.c_str(), kFolderMode) == 0) {
    return {};
  }
  if (errno != EEXIST) {
    return last_error();
  }
  struct stat facts {};
  if (::stat(path.c_str(), &facts) != 0) {
    return last_error();
  }
  return S_ISDIR(facts.st_mode) ? std::error_code() : error_from(ENOTDIR);
}

void PosixFileOperations::flush_folder(const fs::path& folder) {
  sync_folder(folder);
}

std::error_code PosixFileOperations::remove(const fs::path& path) {
  if (::unlink(path.c_str()) != 0) {
    return last_error();
  }
  return {};
}

}  // namespace addressbook
