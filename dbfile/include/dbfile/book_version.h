#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace addressbook {

// Which file a path names, links followed, and the marks the system leaves on it at every
// change: two versions differ when another program wrote the file, replaced it with another
// one or removed it in between.
struct BookVersion {
  std::filesystem::path file;  // absolute, links followed
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;  // last change of the contents
  std::int64_t changed_ns = 0;   // last change of the contents or of the file's own facts

  friend bool operator==(const BookVersion&, const BookVersion&) = default;
};

// The version of the file at path now; nothing when the path cannot be told (a folder on the
// way that cannot be searched). A missing file is a version too.
std::optional<BookVersion> book_version_of(std::string_view path);

}  // namespace addressbook
