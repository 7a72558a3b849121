#include "dbfile/posix_file_operations.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <random>
#include <string>

namespace addressbook {

namespace {

namespace fs = std::filesystem;

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinkHops = 40;
// New names are random, so a clash is rare and a few tries always suffice.
constexpr int kNameAttempts = 16;
constexpr mode_t kNewFileMode = 0666;  // the process's umask still applies
constexpr mode_t kPermissionBits = 07777;
constexpr std::string_view kNewFilePrefix = ".addressbook-save-";
// A save of 100 entries takes about a millisecond; two seconds is many of them.
constexpr int kLockTries = 100;
constexpr long kLockPauseNanoseconds = 20'000'000;

std::error_code error_from(int number) {
  return {number, std::generic_category()};
}
std::error_code last_error() {
  return error_from(errno);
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

std::string random_name() {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::random_device source;
  std::string name(kNewFilePrefix);
  for (int round = 0; round < 2; ++round) {
    for (unsigned bits = source(), digit = 0; digit < 8; ++digit, bits >>= 4U) {
      name.push_back(kDigits[bits & 0xFU]);
    }
  }
  return name;
}

// Makes a finished rename survive a crash; a folder that cannot be synced changes nothing.
void sync_folder(const fs::path& folder) {
  const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) {
    return;
  }
  ::fsync(handle);
  ::close(handle);
}

// The new file's owner, group and permissions as the target's. Changing the owner clears
// set-user-ID bits, so the permissions come last.
std::error_code give_identity(int handle, const SaveTarget& target) {
  struct stat facts {};
  if (::fstat(handle, &facts) != 0) {
    return last_error();
  }
  if ((facts.st_uid != target.owner || facts.st_gid != target.group) &&
      ::fchown(handle, target.owner, target.group) != 0) {
    return last_error();
  }
  if (::fchmod(handle, static_cast<mode_t>(target.permissions) & kPermissionBits) != 0) {
    return last_error();
  }
  return {};
}

std::error_code open_replacement(const SaveTarget& target, SaveFile& file) {
  const bool exists = target.kind == SaveTarget::Kind::regular_file;
  // Renaming needs only the folder's permission; the target's own must hold as well.
  if (exists && ::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
    return last_error();
  }
  const fs::path folder = folder_of(target.path);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const fs::path path = folder / random_name();
    const int handle =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, kNewFileMode);
    if (handle < 0) {
      if (errno == EEXIST) {
        continue;
      }
      return last_error();
    }
    if (exists) {
      if (const std::error_code error = give_identity(handle, target)) {
        ::close(handle);
        ::unlink(path.c_str());
        return error;
      }
    }
    file = SaveFile{handle, path, 0, true};
    return {};
  }
  return error_from(EEXIST);
}

std::error_code open_in_place(const SaveTarget& target, SaveFile& file) {
  // Reading the last byte needs read access; a file that only allows writing still gets
  // appended records, behind a line end to be safe.
  bool readable = true;
  int handle = ::open(target.path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (handle < 0 && errno == EACCES) {
    readable = false;
    handle = ::open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  }
  if (handle < 0) {
    return last_error();
  }
  struct stat facts {};
  std::error_code error;
  if (::fstat(handle, &facts) != 0) {
    error = last_error();
  } else if (!S_ISREG(facts.st_mode)) {
    error = error_from(EINVAL);  // replaced by something else since it was inspected
  }
  if (error) {
    ::close(handle);
    return error;
  }
  const auto length = static_cast<std::uintmax_t>(facts.st_size);
  bool ends_with_line_feed = length == 0;
  if (length > 0 && readable) {
    char last = 0;
    ends_with_line_feed = ::pread(handle, &last, 1, facts.st_size - 1) == 1 && last == '\n';
  }
  file = SaveFile{handle, target.path, length, ends_with_line_feed};
  return {};
}

std::error_code open_device(const SaveTarget& target, SaveFile& file) {
  // A device that waits for something before it opens must not hang the dialog.
  const int handle = ::open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (handle < 0) {
    return last_error();
  }
  struct stat facts {};
  std::error_code error;
  const int flags = ::fcntl(handle, F_GETFL);
  if (::fstat(handle, &facts) != 0 || flags < 0 ||
      ::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error = last_error();
  } else if (!S_ISCHR(facts.st_mode)) {
    error = error_from(EINVAL);  // replaced by something else since it was inspected
  }
  if (error) {
    ::close(handle);
    return error;
  }
  file = SaveFile{handle, target.path, 0, true};
  return {};
}

void remove_new_files_in(int folder_handle) {
  const int listing = ::dup(folder_handle);
  if (listing < 0) {
    return;
  }
  DIR* folder = ::fdopendir(listing);
  if (folder == nullptr) {
    ::close(listing);
    return;
  }
  while (const dirent* entry = ::readdir(folder)) {
    if (std::string_view(entry->d_name).starts_with(kNewFilePrefix)) {
      ::unlinkat(folder_handle, entry->d_name, 0);
    }
  }
  ::closedir(folder);
}

}  // namespace

std::error_code PosixFileOperations::inspect(const fs::path& path, SaveTarget& target) {
  fs::path current = path;
  for (int hop = 0;; ++hop) {
    struct stat facts {};
    if (::lstat(current.c_str(), &facts) != 0) {
      if (errno != ENOENT) {
        return last_error();
      }
      target = SaveTarget{current, SaveTarget::Kind::missing};
      return {};
    }
    if (!S_ISLNK(facts.st_mode)) {
      target = SaveTarget{current,
                          kind_of(facts.st_mode),
                          static_cast<fs::perms>(facts.st_mode & kPermissionBits),
                          static_cast<std::uintmax_t>(facts.st_nlink),
                          facts.st_uid,
                          facts.st_gid};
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

std::error_code PosixFileOperations::lock(const fs::path& folder, SaveLock& held) {
  const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) {
    // A folder that may be written but not read still takes a save, unguarded.
    if (errno == EACCES) {
      held = SaveLock{};
      return {};
    }
    return last_error();
  }
  // The system frees the lock of a program that dies, so none is ever left behind.
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    if (::flock(handle, LOCK_EX | LOCK_NB) == 0) {
      held = SaveLock{handle};
      return {};
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      const std::error_code error = last_error();
      ::close(handle);
      return error;
    }
    const timespec pause{0, kLockPauseNanoseconds};
    ::nanosleep(&pause, nullptr);
  }
  ::close(handle);
  return std::make_error_code(std::errc::operation_would_block);
}

void PosixFileOperations::unlock(SaveLock& held) {
  if (held.handle >= 0) {
    ::close(held.handle);  // closing the last handle releases the lock
  }
  held.handle = -1;
}

void PosixFileOperations::remove_leftovers(const fs::path& folder) {
  const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) {
    return;
  }
  remove_new_files_in(handle);
  ::close(handle);
}

std::error_code PosixFileOperations::read(const SaveTarget& target, std::string& bytes) {
  const int handle = ::open(target.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (handle < 0) {
    return last_error();
  }
  std::error_code error;
  struct stat facts {};
  if (::fstat(handle, &facts) != 0) {
    error = last_error();
  } else if (!S_ISREG(facts.st_mode)) {
    error = error_from(EINVAL);
  } else {
    bytes.resize(static_cast<std::size_t>(facts.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t count = ::read(handle, bytes.data() + done, bytes.size() - done);
      if (count < 0 && errno == EINTR) {
        continue;
      }
      if (count < 0) {
        error = last_error();
        break;
      }
      if (count == 0) {
        bytes.resize(done);  // cut short by another program since it was measured
        break;
      }
      done += static_cast<std::size_t>(count);
    }
  }
  ::close(handle);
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

std::error_code PosixFileOperations::write(SaveFile& file, std::uintmax_t offset,
                                           std::string_view bytes) {
  auto position = static_cast<off_t>(offset);
  bool positioned = true;
  while (!bytes.empty()) {
    const ssize_t count = positioned ? ::pwrite(file.handle, bytes.data(), bytes.size(), position)
                                     : ::write(file.handle, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) {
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
  if (::ftruncate(file.handle, static_cast<off_t>(length)) != 0) {
    return last_error();
  }
  return {};
}

std::error_code PosixFileOperations::flush_to_disk(SaveFile& file) {
  if (::fsync(file.handle) == 0) {
    return {};
  }
  // A device such as /dev/null has nothing to flush.
  if (errno == EINVAL || errno == EROFS) {
    return {};
  }
  return last_error();
}

std::error_code PosixFileOperations::close(SaveFile& file) {
  const int handle = file.handle;
  file.handle = -1;
  // Linux releases the handle even when close fails, so it is never tried again.
  if (::close(handle) != 0) {
    return last_error();
  }
  return {};
}

std::error_code PosixFileOperations::rename(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    return last_error();
  }
  sync_folder(folder_of(to));
  return {};
}

std::error_code PosixFileOperations::remove(const fs::path& path) {
  if (::unlink(path.c_str()) != 0) {
    return last_error();
  }
  return {};
}

void remove_dead_saves(const fs::path& database) {
  const int handle = ::open(folder_of(database).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) {
    return;
  }
  // Under way, a save holds the lock; any new file found while holding it is a dead one's.
  if (::flock(handle, LOCK_EX | LOCK_NB) == 0) {
    remove_new_files_in(handle);
  }
  ::close(handle);
}

}  // namespace addressbook
