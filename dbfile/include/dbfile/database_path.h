#pragma once

#include <cstddef>
#include <string_view>

namespace addressbook {

// The longest path a load or a save uses; a longer one cannot be opened.
inline constexpr std::size_t kMaxPathLength = 4095;

// Whether a typed path can name a file at all. A zero byte would silently cut the path short
// to another file's name.
constexpr bool is_usable_path(std::string_view path) {
  return !path.empty() && path.size() <= kMaxPathLength &&
         path.find('\0') == std::string_view::npos;
}

}  // namespace addressbook
