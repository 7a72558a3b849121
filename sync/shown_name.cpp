/*
 * Copies a name with its valid text unchanged, but spells control characters and invalid UTF-8 as
 * hex escapes.
 */
#include "sync/shown_name.h"

#include <cstdint>

#include "exchange/code_page_text.h"
#include "text/hex.h"
#include "text/utf8.h"

namespace addressbook {

std::string shown_name(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  std::size_t position = 0;
  while (position < name.size()) {
    const std::size_t start = position;
    bool invalid = false;
    const char32_t character = next_utf8(name, position, invalid);
    // Doubled, so a name's own \x41 cannot pass for an escaped byte.
    if (character == U'\\') {
      shown.append("\\\\");
    } else if (invalid || is_control_character(character)) {
      // Each byte gets its own escape, so a two-byte control character gives two.
      for (std::size_t index = start; index < position; ++index) {
        shown.append("\\x");
        append_hex(shown, static_cast<std::uint8_t>(name[index]));
      }
    } else {
      shown.append(name.substr(start, position - start));
    }
  }
  return shown;
}

}  // namespace addressbook
