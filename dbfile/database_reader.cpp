#include "dbfile/database_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "dbfile/database_path.h"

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
  return DatabaseReader(descriptor, max_records);
}

DatabaseReader::DatabaseReader(int descriptor, std::size_t max_records)
    : descriptor_(descriptor), scanner_(max_records), chunk_(kChunkBytes) {}

DatabaseReader::DatabaseReader(DatabaseReader&& other) noexcept
    : descriptor_(other.descriptor_),
      scanner_(std::move(other.scanner_)),
      chunk_(std::move(other.chunk_)),
      chunk_begin_(other.chunk_begin_),
      chunk_end_(other.chunk_end_) {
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
    if (scanner_.done()) {
      return std::nullopt;
    }
    if (chunk_begin_ == chunk_end_ && !read_chunk()) {
      scanner_.finish();
      continue;
    }
    chunk_begin_ +=
        scanner_.feed(std::string_view(chunk_.data() + chunk_begin_, chunk_end_ - chunk_begin_));
  }
}

bool DatabaseReader::read_chunk() {
  for (;;) {
    const ssize_t count = ::read(descriptor_, chunk_.data(), chunk_.size());
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      return false;
    }
    chunk_begin_ = 0;
    chunk_end_ = static_cast<std::size_t>(count);
    return true;
  }
}

}  // namespace addressbook
