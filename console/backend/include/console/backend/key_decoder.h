#pragma once

#include <cstdint>
#include <vector>

namespace addressbook {

// Scan codes of the keys that have no character code.
inline constexpr std::uint8_t kScanF1 = 59;
inline constexpr std::uint8_t kScanF11 = 133;
inline constexpr std::uint8_t kScanF12 = 134;
inline constexpr std::uint8_t kScanHome = 71;
inline constexpr std::uint8_t kScanCursorUp = 72;
inline constexpr std::uint8_t kScanPageUp = 73;
inline constexpr std::uint8_t kScanCursorLeft = 75;
inline constexpr std::uint8_t kScanCursorRight = 77;
inline constexpr std::uint8_t kScanEnd = 79;
inline constexpr std::uint8_t kScanCursorDown = 80;
inline constexpr std::uint8_t kScanPageDown = 81;
inline constexpr std::uint8_t kScanInsert = 82;
inline constexpr std::uint8_t kScanDelete = 83;
// Control-@, which terminals send as the character 0: on its own that 0 would make the next
// key pass for a scan code.
inline constexpr std::uint8_t kScanControlAt = 3;

// A named key the terminal reported, independent of any terminal library.
enum class NamedKey {
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  home,
  up,
  page_up,
  left,
  right,
  end,
  down,
  page_down,
  insert,
  del,
  backspace,
  enter,
  other
};

// The codes a key gives the program; empty when the key gives none and is refused.
std::vector<std::uint8_t> codes_for_named_key(NamedKey key);
std::vector<std::uint8_t> codes_for_character(char32_t character);

}  // namespace addressbook
