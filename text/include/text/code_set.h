#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace addressbook {

// The character set of the user's locale, chosen by LC_ALL, LC_CTYPE and LANG as the C library
// chooses, as nl_langinfo names it ("UTF-8", "ISO-8859-1"...); nothing when that locale is not
// installed. The program's own locale is neither read nor changed: it may have been set to
// draw the screen.
std::optional<std::string> installed_code_set();

// The character set the user's file names and messages are in: the installed locale's, else
// UTF-8, as a locale that is not installed leaves the C library in the C locale.
std::string users_code_set();

// Whether text in a character set is UTF-8 as it is: UTF-8 under either spelling, and the C
// and POSIX locales' ASCII (or none named, which is theirs), which names no letters beyond
// ASCII, so file names and messages are then UTF-8.
bool takes_utf8(std::string_view code_set);

// The character set a locale name gives after its dot, as in "de_DE.ISO-8859-1@euro"; empty
// when it gives none.
std::string_view code_set_in_name(std::string_view name);

// UTF-8 text for a terminal or log in the given code set (as nl_langinfo names it): as it is
// where that code set takes UTF-8, else converted, with '?' for each character it lacks.
std::string text_in_code_set(std::string_view utf8, std::string_view code_set);

// Turns UTF-8 text into another character set with the C library's converter, closed on
// every way out.
class CodeSetConverter {
 public:
  explicit CodeSetConverter(std::string_view code_set);
  ~CodeSetConverter();
  CodeSetConverter(const CodeSetConverter&) = delete;
  CodeSetConverter& operator=(const CodeSetConverter&) = delete;

  // Whether the C library knows the character set.
  bool usable() const;
  // The text in the character set; nothing when some character has no form there or the
  // text is not UTF-8. The converter is then ready for the next text.
  std::optional<std::string> convert(std::string_view utf8);

 private:
  iconv_t handle_;
};

}  // namespace addressbook
