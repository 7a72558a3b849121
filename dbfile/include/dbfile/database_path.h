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

// The user's code set as the environment names it (LC_ALL, LC_CTYPE, LANG), as nl_langinfo
// gives it: "UTF-8", "ISO-8859-1"...
std::string users_code_set();

// Whether text in that code set is UTF-8 as it is: UTF-8 itself, and the C locale's ASCII,
// which names no letters beyond it, so file names and messages are then UTF-8.
bool takes_utf8(std::string_view code_set);

// The name the file system knows for a path typed in the console's code page: its letters in
// the code set of the user's locale. Nothing when a letter has no form there.
std::optional<std::string> system_path_of(std::string_view typed);
// The same for a named code set, as nl_langinfo gives it.
std::optional<std::string> system_path_of(std::string_view typed, std::string_view code_set);

}  // namespace addressbook
