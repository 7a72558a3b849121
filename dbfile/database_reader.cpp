#include "dbfile/database_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "dbfile/database_path.h"
#include "files/new_file.h"

namespace addressbook {

namespace {

constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;

}  // namespace

std::optional<DatabaseReader> DatabaseReader::open(std::string_view path, std::size_t max_records,
                                                   std::error_code& error) {
  if (!is_usable_path(path)) {
    error = std::make_error_code(std::errc::invalid_argument);
    return std::nullopt;
  }
  // A pipe nobody writes to is refused without waiting on it; a link the user typed is followed.
  UniqueFd descriptor;
  std::uintmax_t length = 0;
  error = open_to_read(std::filesystem::path(path), kMostBookBytes, descriptor, length, true);
  if (error) {
    return std::nullopt;
  }
  return DatabaseReader(std::move(descriptor), max_records,
                        length == 0 ? kChunkBytes : static_cast<std::size_t>(length));
}

DatabaseReader::DatabaseReader(UniqueFd descriptor, std::size_t max_records, std::size_t length)
    : descriptor_(std::move(descriptor)),
      scanner_(max_records),
      chunk_(kChunkBytes),
      unread_(length) {}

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
    const ssize_t count = ::pread(descriptor_.get(), chunk_.data(),
                                  std::min(chunk_.size(), unread_), static_cast<off_t>(offset_));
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
