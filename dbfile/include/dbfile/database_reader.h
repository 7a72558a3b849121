#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "dbfile/record_format.h"
#include "files/unique_fd.h"

namespace addressbook {

// A database file open for reading, cut into records as they are asked for. Reading stops
// as soon as the records asked for are known, so the rest of a large file costs nothing.
class DatabaseReader {
 public:
  // Only a regular file is a database: a folder, a device or a pipe could hang the load or
  // never end, so they cannot be opened, and neither can a file longer than kMostBookBytes,
  // whatever it holds. Nothing when the path cannot be opened, with the reason in error
  // (file_too_large for a file that long). Reading changes nothing on the disk.
  static std::optional<DatabaseReader> open(std::string_view path, std::size_t max_records,
                                            std::error_code& error);

  DatabaseReader(DatabaseReader&& other) noexcept = default;
  DatabaseReader& operator=(DatabaseReader&&) = delete;
  DatabaseReader(const DatabaseReader&) = delete;
  DatabaseReader& operator=(const DatabaseReader&) = delete;
  ~DatabaseReader() = default;

  // The next complete record; nothing at the end of the data, after max_records or after a
  // read error. The data ends where the file ended when it was opened, so a file that keeps
  // growing is read to an end as well; a file that tells no length, as the system's own
  // files do, is read for one chunk.
  std::optional<DatabaseRecord> next();
  // Whether reading failed: then the records given are not the file's.
  bool failed() const { return failed_; }

 private:
  DatabaseReader(UniqueFd descriptor, std::size_t max_records, std::size_t length);
  // False at the end of the file.
  bool read_chunk();

  UniqueFd descriptor_;
  RecordScanner scanner_;
  std::vector<char> chunk_;
  std::size_t chunk_begin_ = 0;
  std::size_t chunk_end_ = 0;
  std::size_t unread_;  // bytes of the file not read yet
  std::size_t offset_ = 0;
  bool failed_ = false;
};

}  // namespace addressbook
