#include "files/save_lock.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// Locks the whole of file for writing, for as long as its own description stays open, and
// hands it to held. Again when the name now leads to another file: the file locked is not the
// one every other save opens.
Try lock_whole(UniqueFd& file, const fs::path& path, UniqueFd& held, bool& by_reader) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (::fcntl(file.get(), F_OFD_SETLK, &whole) == 0) {
    struct stat opened {};
    struct stat named {};
    if (::fstat(file.get(), &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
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
  by_reader = ::fcntl(file.get(), F_OFD_GETLK, &holder) == 0 && holder.l_type == F_RDLCK;
  return Try::busy;
}

// The permissions of a book's turn file: a class of users may open it only where it may write
// the book, so a user who may only read the book can neither take the turn nor keep it.
mode_t turn_mode(const SaveTarget& book) {
  const auto bits = static_cast<mode_t>(book.permissions);
  mode_t mode = S_IRUSR | S_IWUSR;
  if ((bits & S_IWGRP) != 0) {
    mode |= S_IRGRP | S_IWGRP;
  }
  if ((bits & S_IWOTH) != 0) {
    mode |= S_IROTH | S_IWOTH;
  }
  return mode;
}

// Whether user may write the book by its permissions: its owner, a member of its group where
// the group may write it, anyone where all may.
bool may_write_book(uid_t user, const SaveTarget& book) {
  const auto bits = static_cast<mode_t>(book.permissions);
  if (user == book.owner || (bits & S_IWOTH) != 0) {
    return true;
  }
  if ((bits & S_IWGRP) == 0) {
    return false;
  }
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return false;
  }
  std::vector<gid_t> groups(256);
  int count = static_cast<int>(groups.size());
  if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
    return false;
  }
  groups.resize(static_cast<std::size_t>(count));
  return std::find(groups.begin(), groups.end(), book.group) != groups.end();
}

// A turn file as a save makes it: a regular file with one name, of the user or of another who
// may write the book, that opens to no class of users the book does not let write.
bool is_trusted_turn(const struct stat& facts, const SaveTarget& book) {
  if (!S_ISREG(facts.st_mode) || facts.st_nlink != 1 ||
      (facts.st_uid != ::geteuid() && !may_write_book(facts.st_uid, book))) {
    return false;
  }
  const mode_t wider = (facts.st_mode & 07777) & ~turn_mode(book);
  const bool group_open = (facts.st_mode & (S_IRGRP | S_IWGRP)) != 0;
  return wider == 0 && (!group_open || facts.st_gid == book.group);
}

// Makes the turn file whole under a new name, then gives it its name unless another save gave
// one first: no save ever opens one that is still open to readers. Where the book's group
// cannot be given, the group gets no access.
std::error_code make_turn_file(PosixFileOperations& files, const SaveTarget& book,
                               const fs::path& path) {
  SaveFile made;
  if (const std::error_code error =
          files.open(SaveTarget{path, SaveTarget::Kind::missing}, OpenPurpose::replacement, made)) {
    return error;
  }
  mode_t mode = turn_mode(book);
  struct stat facts {};
  if (::fchown(made.handle.get(), static_cast<uid_t>(-1), book.group) != 0 ||
      ::fstat(made.handle.get(), &facts) != 0 || facts.st_gid != book.group) {
    mode &= ~static_cast<mode_t>(S_IRWXG);
  }
  std::error_code error;
  if (::fchmod(made.handle.get(), mode) != 0) {
    error = {errno, std::generic_category()};
  }
  if (const std::error_code closed = files.close(made); !error) {
    error = closed;
  }
  if (!error) {
    error = files.rename(made.path, path, false);
    if (error == std::errc::file_exists) {
      error.clear();
    }
  }
  if (error) {
    files.remove(made.path);
  }
  return error;
}

// Whether a group or all may write the book, so that its writers need a turn of their own that
// no reader can take.
bool is_shared(const SaveTarget& book) {
  return (static_cast<mode_t>(book.permissions) & (S_IWGRP | S_IWOTH)) != 0;
}

// The turn of a book's writers. A book that others may write has a turn file beside it,
// ".NAME.lock", which only those who may write the book may open, locked for writing; it stays
// there. A book only its owner may write, or one in a folder where no turn file is and none can
// be made, is itself locked for writing: a reader's lock on it is passed over when the user's
// own turn is held, as no other writer is then under way, and waited for otherwise, so a save
// never goes on without a turn that a reader took away.
std::error_code take_book_turn(PosixFileOperations& files, const SaveTarget& book, bool own_turn,
                               Clock::time_point deadline, UniqueFd& held) {
  const fs::path turn = turn_file_of(book.path);
  bool made = false;
  bool untrusted = false;
  bool by_reader = false;
  const Try result = keep_trying(deadline, [&] {
    if (is_shared(book)) {
      UniqueFd file(::open(turn.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
      if (!file.is_open() && errno == ENOENT && !made) {
        made = true;
        if (!make_turn_file(files, book, turn)) {
          return Try::again;
        }
      } else if (file.is_open()) {
        struct stat facts {};
        if (::fstat(file.get(), &facts) != 0 || !is_trusted_turn(facts, book)) {
          untrusted = true;
          return Try::failed;
        }
        return lock_whole(file, turn, held, by_reader);
      } else if (errno == ELOOP) {
        untrusted = true;
        return Try::failed;
      }
    }
    UniqueFd whole(
        ::open(book.path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!whole.is_open() || ::fstat(whole.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
      return Try::failed;  // gone or not writable: the save finds out
    }
    const Try locked = lock_whole(whole, book.path, held, by_reader);
    return locked == Try::busy && by_reader && own_turn ? Try::failed : locked;
  });
  if (result == Try::busy) {
    return std::make_error_code(std::errc::operation_would_block);
  }
  if (untrusted) {
    return std::make_error_code(std::errc::permission_denied);
  }
  return {};
}

}  // namespace

fs::path turn_file_of(const fs::path& book) {
  return folder_of(book) / ("." + book.filename().string() + ".lock");
}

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
    return take_book_turn(*this, target, held.own_turn.held(), deadline, held.book_turn);
  }
  return {};
}

}  // namespace addressbook
