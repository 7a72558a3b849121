#pragma once

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "files/posix_file_operations.h"

namespace addressbook::testing {

// The steps of a save on the file system, as FailingFileOperations can make one of them fail.
enum class Step {
  inspect,
  lock,
  read,
  open,
  read_last_byte,
  write,
  cut_back,
  flush,
  close,
  rename,
  list,
  remove
};

inline const char* name_of(Step step) {
  switch (step) {
    case Step::inspect:
      return "inspect";
    case Step::lock:
      return "lock";
    case Step::read:
      return "read";
    case Step::open:
      return "open";
    case Step::read_last_byte:
      return "read last byte";
    case Step::write:
      return "write";
    case Step::cut_back:
      return "cut back";
    case Step::flush:
      return "flush";
    case Step::close:
      return "close";
    case Step::rename:
      return "rename";
    case Step::list:
      return "list";
    case Step::remove:
      return "remove";
  }
  return "?";
}

class FailingFileOperations final : public FileOperations {
 public:
  // The occurrence-th call of step fails with error (none for 0); a failing write first writes
  // half of its bytes, and a failing close still closes, as a full disk and Linux do.
  FailingFileOperations(Step step, int occurrence, int error = ENOSPC)
      : step_(step), occurrence_(occurrence), error_(error) {}

  std::error_code inspect(const std::filesystem::path& path, SaveTarget& target) override {
    if (fails(Step::inspect)) {
      return failure();
    }
    return real_.inspect(path, target);
  }
  std::error_code lock(const SaveTarget& target, SaveLock& held) override {
    if (before_lock) {
      before_lock(target);
    }
    if (fails(Step::lock)) {
      return failure();
    }
    return real_.lock(target, held);
  }
  void remove_leftovers(const std::filesystem::path& folder) override {
    real_.remove_leftovers(folder);
  }
  using FileOperations::read;
  std::error_code read(const SaveTarget& target, std::uintmax_t most,
                       const ReadPiece& piece) override {
    if (before_read) {
      before_read(target.path);
    }
    if (fails(Step::read)) {
      return failure();
    }
    return real_.read(target, most, piece);
  }
  std::error_code read_own(const std::filesystem::path& path, std::uintmax_t most,
                           const ReadPiece& piece) override {
    if (before_read) {
      before_read(path);
    }
    if (fails(Step::read)) {
      return failure();
    }
    return real_.read_own(path, most, piece);
  }
  std::error_code list(const std::filesystem::path& folder,
                       std::vector<std::string>& names) override {
    if (fails(Step::list)) {
      return failure();
    }
    return real_.list(folder, names);
  }
  std::error_code open(const SaveTarget& target, OpenPurpose purpose, SaveFile& file) override {
    if (fails(Step::open)) {
      return failure();
    }
    return real_.open(target, purpose, file);
  }
  std::error_code read_last_byte(SaveFile& file, char& byte) override {
    if (fails(Step::read_last_byte)) {
      return failure();
    }
    return real_.read_last_byte(file, byte);
  }
  std::error_code write(SaveFile& file, std::uintmax_t offset, std::string_view bytes) override {
    if (before_write) {
      before_write(file);
    }
    if (fails(Step::write)) {
      real_.write(file, offset, bytes.substr(0, bytes.size() / 2));
      return failure();
    }
    return real_.write(file, offset, bytes);
  }
  std::error_code cut_back(SaveFile& file, std::uintmax_t length) override {
    if (fails(Step::cut_back)) {
      return failure();
    }
    return real_.cut_back(file, length);
  }
  std::error_code flush_to_disk(SaveFile& file) override {
    if (fails(Step::flush)) {
      return failure();
    }
    return real_.flush_to_disk(file);
  }
  std::error_code close(SaveFile& file) override {
    const std::error_code result = real_.close(file);
    if (fails(Step::close)) {
      return failure();
    }
    return result;
  }
  std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to,
                         bool may_replace) override {
    if (fails(Step::rename)) {
      return failure();
    }
    return real_.rename(from, to, may_replace);
  }
  std::error_code remove(const std::filesystem::path& path) override {
    if (fails(Step::remove)) {
      return failure();
    }
    return real_.remove(path);
  }
  std::error_code make_folder(const std::filesystem::path& path) override {
    return real_.make_folder(path);
  }
  void flush_folder(const std::filesystem::path& folder) override { real_.flush_folder(folder); }

  // How many times step was called.
  int calls() const { return calls_; }

  // Once the step failed, every later call of it fails too, as a disk that stays full.
  bool keeps_failing = false;
  // Changes the file at a path as another user could, just before it is read.
  std::function<void(const std::filesystem::path&)> before_read;
  // Looks at the file each write is about to go to.
  std::function<void(const SaveFile&)> before_write;
  // Changes the book as another program could, after the save's first look and before it
  // holds its lock.
  std::function<void(const SaveTarget&)> before_lock;

 private:
  bool fails(Step step) {
    if (step != step_) {
      return false;
    }
    ++calls_;
    return calls_ == occurrence_ || (keeps_failing && occurrence_ > 0 && calls_ > occurrence_);
  }
  std::error_code failure() const { return {error_, std::generic_category()}; }

  PosixFileOperations real_;
  Step step_;
  int occurrence_;
  int error_;
  int calls_ = 0;
};

}  // namespace addressbook::testing
