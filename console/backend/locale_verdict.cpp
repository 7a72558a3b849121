#include "console/backend/locale_verdict.h"

#include <algorithm>
#include <cctype>

namespace addressbook {

namespace {

bool names_utf8(std::string_view code_set) {
  std::string lower(code_set);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char character) {
    return static_cast<char>(std::tolower(character));
  });
  return lower == "utf-8" || lower == "utf8";
}

// The character set a locale name gives, as in "de_DE.ISO-8859-1@euro"; empty when it gives
// none.
std::string_view code_set_in_name(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  return name.substr(dot + 1, name.find('@', dot) - dot - 1);
}

}  // namespace

std::string_view deciding_locale_name(const char* lc_all, const char* lc_ctype, const char* lang) {
  for (const char* value : {lc_all, lc_ctype, lang}) {
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

std::optional<std::string> locale_refusal(const LocaleFacts& facts) {
  // The C and POSIX locales' character set, as the system names it.
  constexpr std::string_view kPlainAscii = "ANSI_X3.4-1968";
  const std::string_view code_set =
      facts.installed_code_set ? *facts.installed_code_set : code_set_in_name(facts.name);
  if (code_set.empty() || code_set == kPlainAscii || names_utf8(code_set)) return std::nullopt;
  return "the locale " + std::string(facts.name) +
         " is not UTF-8, which the program needs (set LANG=C.UTF-8)";
}

}  // namespace addressbook
