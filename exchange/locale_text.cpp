#include "exchange/locale_text.h"

#include <optional>
#include <utility>

#include "text/code_set.h"
#include "text/utf8.h"

namespace addressbook {

std::string text_in_code_set(std::string_view utf8, std::string_view code_set) {
  if (takes_utf8(code_set)) return std::string(utf8);
  CodeSetConverter converter(code_set);
  if (!converter.usable()) return std::string(utf8);
  // A report line converts whole as a rule; one that does not goes a character at a time, so
  // that a character the code set lacks costs only itself.
  if (std::optional<std::string> whole = converter.convert(utf8)) return *std::move(whole);
  std::string out;
  std::size_t position = 0;
  while (position < utf8.size()) {
    const std::size_t start = position;
    bool invalid = false;
    next_utf8(utf8, position, invalid);
    const std::optional<std::string> converted =
        invalid ? std::nullopt : converter.convert(utf8.substr(start, position - start));
    if (converted) {
      out.append(*converted);
    } else {
      out.push_back('?');
    }
  }
  return out;
}

}  // namespace addressbook
