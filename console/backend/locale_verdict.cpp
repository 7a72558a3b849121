#include "console/backend/locale_verdict.h"

#include "text/code_set.h"

namespace addressbook {

std::string_view deciding_locale_name(const char* lc_all, const char* lc_ctype, const char* lang) {
  for (const char* value : {lc_all, lc_ctype, lang}) {
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

std::optional<std::string> locale_refusal(const LocaleFacts& facts) {
  const std::string_view code_set =
      facts.installed_code_set ? *facts.installed_code_set : code_set_in_name(facts.name);
  if (takes_utf8(code_set)) return std::nullopt;
  return "the locale " + std::string(facts.name) +
         " is not UTF-8, which the program needs (set LANG=C.UTF-8)";
}

}  // namespace addressbook
