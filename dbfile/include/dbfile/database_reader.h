#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "dbfile/record_format.h"

namespace addressbook {

// A database file open for reading, cut into records as they are asked for. Reading stops
// as soon as the records asked for are known, so the rest of a large file costs nothing.
class DatabaseReader {
 public:
  // Only a regular file is a database: a folder, a device or a pipe could hang the load or
  // never end, so they cannot be opened. Nothing when the path cannot be opened.
  static std::optional<DatabaseReader> open(std::string_view path, std::size_t max_records);

  DatabaseReader(DatabaseReader&& other) noexcept;
  DatabaseReader& operator=(DatabaseReader&&) = delete;
  DatabaseReader(const DatabaseReader&) = delete;
  DatabaseReader& operator=(const DatabaseReader&) = delete;
  ~DatabaseReader();

  // The next complete record; nothing at the end of the data or after max_records. A read
  // error ends the data like the end of the file.
  std::optional<DatabaseRecord> next();

 private:
  DatabaseReader(int descriptor, std::size_t max_records);
  // False at the end of the file.
  bool read_chunk();

  int descriptor_;
  RecordScanner scanner_;
  std::vector<char> chunk_;
  std::size_t chunk_begin_ = 0;
  std::size_t chunk_end_ = 0;
};

}  // namespace addressbook
