#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace addressbook {

// The locale the program starts in, as far as its character set goes.
struct LocaleFacts {
  // The name that decides the character set: the first of LC_ALL, LC_CTYPE and LANG that is
  // set; empty when none is.
  std::string_view name;
  // The character set the system gives the locale; nothing when it is not installed.
  std::optional<std::string_view> installed_code_set;
};

// The first of the values of LC_ALL, LC_CTYPE and LANG that is set and not empty, as the C
// library chooses; empty when none is. Each is nullptr when unset.
std::string_view deciding_locale_name(const char* lc_all, const char* lc_ctype, const char* lang);

// Why the program cannot run in this locale, or nothing when it can. Only UTF-8 can show the
// screens, which are made of the code page's glyphs; C and POSIX count as UTF-8. A locale
// that is not installed still names the character set the terminal uses, after the dot.
std::optional<std::string> locale_refusal(const LocaleFacts& facts);

}  // namespace addressbook
