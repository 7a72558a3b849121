#include "files/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <system_error>
#include <thread>

#include "files/posix_file_operations.h"

namespace addressbook {

namespace {

namespace fs = std::filesystem;

constexpr const char* kLockFolderName = "addressbook-save-locks";
constexpr mode_t kLockFolderMode = 0700;
constexpr mode_t kLockFileMode = 0600;
constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;
constexpr mode_t kOthersAll = S_IRWXG | S_IRWXO;
// A save of 100 entries takes about a millisecond; two seconds is many of them.
constexpr std::chrono::seconds kLongestWait{2};
constexpr std::chrono::milliseconds kPause{20};

using Clock = std::chrono::steady_clock;

// Owned by the user, and none of the bits in closed set.
bool is_own(int handle, mode_t closed, mode_t type) {
  struct stat facts {};
  return ::fstat(handle, &facts) == 0 && (facts.st_mode & S_IFMT) == type &&
         facts.st_uid == ::geteuid() && (facts.st_mode & closed) == 0;
}

UniqueFd open_place(const LockPlace& place) {
  if (!place.base.is_absolute()) {
    return {};
  }
  UniqueFd current(::open(place.base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!current.is_open() || !is_own(current.get(), kOthersWrite, S_IFDIR)) {
    return {};
  }
  // Links on the way are as safe as the folders they stand in: only the user could have made them.
  for (const fs::path& part : place.below) {
    if (part.empty() || part == "." || part == "..") {
      return {};
    }
    const bool made = ::mkdirat(current.get(), part.c_str(), kLockFolderMode) == 0;
    if (!made && errno != EEXIST) {
      return {};
    }
    UniqueFd next(::openat(current.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!next.is_open()) {
      return {};
    }
    // The umask may have narrowed it below what its locks need.
    if (made) {
      ::fchmod(next.get(), kLockFolderMode);
    }
    if (!is_own(next.get(), kOthersWrite, S_IFDIR)) {
      return {};
    }
    current = std::move(next);
  }
  if (!is_own(current.get(), kOthersAll, S_IFDIR)) {
    return {};
  }
  return current;
}

// Tries take until it succeeds, fails or the deadline passes; again is tried at once.
enum class Try { taken, busy, again, failed };
template <typename Take>
Try keep_trying(Clock::time_point deadline, Take take) {
  for (;;) {
    const Try result = take();
    if ((result != Try::busy && result != Try::again) || Clock::now() >= deadline) {
      return result == Try::again ? Try::busy : result;
    }
    if (result == Try::busy) {
      std::this_thread::sleep_for(kPause);
    }
  }
}

// The user's own turn at the folder of the book: saves of the user, a new book among them,
// take turns there, and no other user can open the lock. Without a place for it, or when it
// cannot be made, saves go on without it.
std::error_code take_own_turn(std::span<const LockPlace> places, const fs::path& folder,
                              Clock::time_point deadline, LockFile& held) {
  struct stat facts {};
  if (::stat(folder.c_str(), &facts) != 0) {
    return {};  // the save itself finds out
  }
  UniqueFd locks = open_lock_folder(places);
  if (!locks.is_open()) {
    return {};
  }
  const std::string name =
      "folder-" + std::to_string(facts.st_dev) + "-" + std::to_string(facts.st_ino);
  UniqueFd taken;
  // The system frees the lock of a program that dies, so none is ever left behind.
  const Try result = keep_trying(deadline, [&] {
    UniqueFd lock(::openat(locks.get(), name.c_str(),
                           O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                           kLockFileMode));
    if (!lock.is_open() || !is_own(lock.get(), kOthersAll, S_IFREG)) {
      return Try::failed;
    }
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
      return errno == EWOULDBLOCK || errno == EINTR ? Try::busy : Try::failed;
    }
    // The save that held it last removed it when it was done.
    struct stat opened {};
    struct stat named {};
    if (::fstat(lock.get(), &opened) != 0 ||
        ::fstatat(locks.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        opened.st_ino != named.st_ino || opened.st_dev != named.st_dev) {
      return Try::again;
    }
    taken = std::move(lock);
    return Try::taken;
  });
  if (result == Try::busy) {
    return std::make_error_code(std::errc::operation_would_block);
  }
  if (result == Try::taken) {
    held = LockFile(std::move(locks), name, std::move(taken));
  }
  return {};
}

// The book itself locked for writing, which only a user who may write it can do: readers can
// hold only read locks, which saves never take and never wait for. Its own description holds
// the lock, so no other handle of the file that the save opens and closes lets it go. A new
// file renamed over the book meanwhile is the one to lock.
std::error_code take_book_turn(const fs::path& book, Clock::time_point deadline, UniqueFd& held) {
  const Try result = keep_trying(deadline, [&] {
    UniqueFd file(::open(book.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!file.is_open() || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
      return Try::failed;  // gone or not writable: the save finds out
    }
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(file.get(), F_OFD_SETLK, &whole) == 0) {
      struct stat named {};
      if (::lstat(book.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
          named.st_ino == opened.st_ino) {
        held = std::move(file);
        return Try::taken;
      }
      return Try::again;
    }
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) {
      return Try::failed;  // a file system that keeps no locks
    }
    struct flock holder {};
    holder.l_type = F_WRLCK;
    holder.l_whence = SEEK_SET;
    if (::fcntl(file.get(), F_OFD_GETLK, &holder) == 0 && holder.l_type == F_RDLCK) {
      return Try::failed;  // a reader's lock, not a save's
    }
    return Try::busy;
  });
  if (result == Try::busy) {
    return std::make_error_code(std::errc::operation_would_block);
  }
  return {};
}

}  // namespace

std::vector<LockPlace> lock_places_of(const char* runtime_folder, uid_t user, const char* home) {
  std::vector<LockPlace> places;
  const auto absolute = [](const char* path) { return path != nullptr && path[0] == '/'; };
  if (absolute(runtime_folder)) {
    places.push_back({runtime_folder, kLockFolderName});
  }
  places.push_back({"/run/user/" + std::to_string(user), kLockFolderName});
  if (absolute(home)) {
    places.push_back({home, fs::path(".cache") / kLockFolderName});
  }
  return places;
}

std::vector<LockPlace> lock_places_of_this_user() {
  return lock_places_of(std::getenv("XDG_RUNTIME_DIR"), ::geteuid(), std::getenv("HOME"));
}

UniqueFd open_lock_folder(std::span<const LockPlace> places) {
  for (const LockPlace& place : places) {
    if (UniqueFd folder = open_place(place); folder.is_open()) {
      return folder;
    }
  }
  return {};
}

PosixFileOperations::PosixFileOperations() : lock_places_(lock_places_of_this_user()) {}

PosixFileOperations::PosixFileOperations(std::vector<LockPlace> lock_places)
    : lock_places_(std::move(lock_places)) {}

std::error_code PosixFileOperations::lock(const SaveTarget& target, SaveLock& held) {
  held = SaveLock{};
  const Clock::time_point deadline = Clock::now() + kLongestWait;
  // Always in this order, so two saves never wait for each other's second lock.
  if (const std::error_code error =
          take_own_turn(lock_places_, folder_of(target.path), deadline, held.own_turn)) {
    return error;
  }
  if (target.kind == SaveTarget::Kind::regular_file) {
    return take_book_turn(target.path, deadline, held.book_turn);
  }
  return {};
}

}  // namespace addressbook
