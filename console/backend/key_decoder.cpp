#include "console/backend/key_decoder.h"

#include "console/key_source.h"
#include "text/cp437.h"

namespace addressbook {

std::vector<std::uint8_t> codes_for_named_key(NamedKey key) {
  const auto scan = [](std::uint8_t code) { return std::vector<std::uint8_t>{kKeyExtended, code}; };
  switch (key) {
    case NamedKey::f1:
    case NamedKey::f2:
    case NamedKey::f3:
    case NamedKey::f4:
    case NamedKey::f5:
    case NamedKey::f6:
    case NamedKey::f7:
    case NamedKey::f8:
    case NamedKey::f9:
    case NamedKey::f10:
      return scan(static_cast<std::uint8_t>(kScanF1 + static_cast<int>(key)));
    case NamedKey::f11:
      return scan(kScanF11);
    case NamedKey::f12:
      return scan(kScanF12);
    case NamedKey::home:
      return scan(kScanHome);
    case NamedKey::up:
      return scan(kScanCursorUp);
    case NamedKey::page_up:
      return scan(kScanPageUp);
    case NamedKey::left:
      return scan(kScanCursorLeft);
    case NamedKey::right:
      return scan(kScanCursorRight);
    case NamedKey::end:
      return scan(kScanEnd);
    case NamedKey::down:
      return scan(kScanCursorDown);
    case NamedKey::page_down:
      return scan(kScanPageDown);
    case NamedKey::insert:
      return scan(kScanInsert);
    case NamedKey::del:
      return scan(kScanDelete);
    case NamedKey::backspace:
      return {kKeyBackspace};
    case NamedKey::enter:
      return {kKeyEnter};
    case NamedKey::other:
      return {};
  }
  return {};
}

std::vector<std::uint8_t> codes_for_character(char32_t character) {
  constexpr char32_t kDelete = 0x7F;
  if (character == kDelete) return {kKeyBackspace};  // many terminals send DEL for Backspace
  if (character == 0) return {kKeyExtended, kScanControlAt};
  if (character < U' ') return {static_cast<std::uint8_t>(character)};
  if (auto byte = byte_for_typed(character)) return {*byte};
  return {};
}

}  // namespace addressbook
