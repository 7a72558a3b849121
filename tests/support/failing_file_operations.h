#pragma once

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "dbfile/posix_file_operations.h"

namespace addressbook::testing {

// The steps of a save on the file system, as FailingFileOperations can make one of them fail.
enum class Step { inspect, open, write, flush, close, rename, cut_back };

inline const char* name_of(Step step) {
  switch (step) {
    case Step::inspect:
      return "inspect";
    case Step::open:
      return "open";
    case Step::write:
      return "write";
    case Step::flush:
      return "flush";
    case Step::close:
      return "close";
    case Step::rename:
      return "rename";
    case Step::cut_back:
      return "cut back";
  }
  return "?";
}

class FailingFileOperations final : public FileOperations {
 public:
  // The occurrence-th call of step fails; a failing write first writes half of its bytes, and
  // a failing close still closes, as a full disk and Linux do.
  FailingFileOperations(Step step, int occurrence) : step_(step), occurrence_(occurrence) {}

  std::error_code inspect(const std::filesystem::path& path, SaveTarget& target) override {
    if (fails(Step::inspect)) {
      return failure();
    }
    return real_.inspect(path, target);
  }
  std::error_code open(const SaveTarget& target, OpenPurpose purpose, SaveFile& file) override {
    if (fails(Step::open)) {
      return failure();
    }
    return real_.open(target, purpose, file);
  }
  std::error_code write(SaveFile& file, std::string_view bytes) override {
    if (fails(Step::write)) {
      real_.write(file, bytes.substr(0, bytes.size() / 2));
      return failure();
    }
    return real_.write(file, bytes);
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
  std::error_code rename(const std::filesystem::path& from,
                         const std::filesystem::path& to) override {
    if (fails(Step::rename)) {
      return failure();
    }
    return real_.rename(from, to);
  }
  std::error_code cut_back(SaveFile& file, std::uintmax_t length) override {
    if (fails(Step::cut_back)) {
      return failure();
    }
    return real_.cut_back(file, length);
  }
  std::error_code remove(const std::filesystem::path& path) override { return real_.remove(path); }

 private:
  bool fails(Step step) { return step == step_ && ++calls_ == occurrence_; }
  static std::error_code failure() { return {ENOSPC, std::generic_category()}; }

  PosixFileOperations real_;
  Step step_;
  int occurrence_;
  int calls_ = 0;
};

}  // namespace addressbook::testing
