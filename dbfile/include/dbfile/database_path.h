#pragma once

#include <cstddef>
#include <optional>
#include <string>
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

// The name the file system knows for a path typed in the console's code page: its letters in
// the code set of the user's locale. Nothing when a letter has no form there.
std::optional<std::string> system_path_of(std::string_view typed);
// The same for a named code set, as nl_langinfo gives it.
std::optional<std::string> system_path_of(std::string_view typed, std::string_view code_set);

}  // namespace addressbook
