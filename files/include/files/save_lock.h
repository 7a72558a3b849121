#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "files/unique_fd.h"

namespace addressbook {

// A lock held on a file that goes with it: the file is removed while still locked, so that a
// program waiting for it finds it gone and makes a new one, and no lock files pile up.
class LockFile {
 public:
  LockFile() = default;
  LockFile(UniqueFd folder, std::string name, UniqueFd file)
      : folder_(std::move(folder)), name_(std::move(name)), file_(std::move(file)) {}
  LockFile(LockFile&& other) noexcept = default;
  LockFile& operator=(LockFile&& other) noexcept {
    if (this != &other) {
      let_go();
      folder_ = std::move(other.folder_);
      name_ = std::move(other.name_);
      file_ = std::move(other.file_);
    }
    return *this;
  }
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;
  ~LockFile() { let_go(); }

  bool held() const { return file_.is_open(); }

 private:
  void let_go() {
    if (file_.is_open()) {
      ::unlinkat(folder_.get(), name_.c_str(), 0);
      file_.reset();
    }
    folder_.reset();
  }

  UniqueFd folder_;
  std::string name_;
  UniqueFd file_;
};

// A folder the user's own save locks may live in: base must exist; the folders of below are
// made in it as needed, open to the user alone.
struct LockPlace {
  std::filesystem::path base;
  std::filesystem::path below;
  bool operator==(const LockPlace&) const = default;
};

// Where a user's save locks may live, most wanted first: the runtime folder the environment
// names, the system's runtime folder of the user, and the cache folder in the user's home.
// Places that are not absolute paths are left out. The environment may name folders of
// another user, as when a program runs for another one: open_lock_folder passes them over.
std::vector<LockPlace> lock_places_of(const char* runtime_folder, uid_t user, const char* home);
// The same for the program's own user, from XDG_RUNTIME_DIR and HOME.
std::vector<LockPlace> lock_places_of_this_user();

// Where the turn of the writers of the book at path is kept when others may write it:
// ".NAME.lock" beside it.
std::filesystem::path turn_file_of(const std::filesystem::path& book);

// The first of places that is the user's own, made as needed: every folder on the way owned by
// the user and writable by nobody else, the last one open to nobody else at all. No other user
// can then make, hold or replace a lock in it. Nothing when no place is.
UniqueFd open_lock_folder(std::span<const LockPlace> places);

}  // namespace addressbook
