#include "dbfile/database_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "dbfile/database_path.h"
#include "dbfile/posix_file_operations.h"

namespace addressbook {

namespace {

constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;

}  // namespace

std::optional<DatabaseReader> DatabaseReader::open(std::string_view path, std::size_t max_records) {
  if (!is_usable_path(path)) {
    return std::nullopt;
  }
  const std::string terminated(path);
  // Without O_NONBLOCK, opening a pipe nobody writes to would wait for ever.
  const int descriptor = ::open(terminated.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) {
    return std::nullopt;
  }
  struct stat facts {};
  if (::fstat(descriptor, &facts) != 0 || !S_ISREG(facts.st_mode)) {
    ::close(descriptor);
    return std::nullopt;
  }
  remove_dead_saves(std::filesystem::path(path));
  const auto length = static_cast<std::size_t>(facts.st_size);
  return DatabaseReader(descriptor, max_records, length == 0 ? kChunkBytes : length);
}

DatabaseReader::DatabaseReader(int descriptor, std::size_t max_records, std::size_t length)
    : descriptor_(descriptor), scanner_(max_records), chunk_(kChunkBytes), unread_(length) {}

DatabaseReader::DatabaseReader(DatabaseReader&& other) noexcept
    : descriptor_(other.descriptor_),
      scanner_(std::move(other.scanner_)),
      chunk_(std::move(other.chunk_)),
      chunk_begin_(other.chunk_begin_),
      chunk_end_(other.chunk_end_),
      unread_(other.unread_),
      offset_(other.offset_),
      failed_(other.failed_) {
  other.descriptor_ = -1;
}

DatabaseReader::~DatabaseReader() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
  }
}

std::optional<DatabaseRecord> DatabaseReader::next() {
  for (;;) {
    if (std::optional<DatabaseRecord> record = scanner_.take()) {
      return record;
    }
    if (scanner_.done() || failed_) {
      return std::nullopt;
    }
    if (chunk_begin_ == chunk_end_ && !read_chunk()) {
      if (failed_) {
        return std::nullopt;
      }
      scanner_.finish();
      continue;
    }
    chunk_begin_ +=
        scanner_.feed(std::string_view(chunk_.data() + chunk_begin_, chunk_end_ - chunk_begin_));
  }
}

bool DatabaseReader::read_chunk() {
  while (unread_ > 0) {
    const ssize_t count = ::pread(descriptor_, chunk_.data(), std::min(chunk_.size(), unread_),
                                  static_cast<off_t>(offset_));
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      failed_ = true;
      return false;
    }
    if (count == 0) {
      return false;  // cut short since it was opened
    }
    chunk_begin_ = 0;
    chunk_end_ = static_cast<std::size_t>(count);
    unread_ -= chunk_end_;
    offset_ += chunk_end_;
    return true;
  }
  return false;
}

}  // namespace addressbook
