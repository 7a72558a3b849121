#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace addressbook {

// Hexadecimal as digests, UUIDs, names of new files and escaped bytes are written.
inline constexpr std::string_view kLowerHexDigits = "0123456789abcdef";
inline constexpr std::string_view kUpperHexDigits = "0123456789ABCDEF";

// byte behind text as two digits, in lower case unless upper.
inline void append_hex(std::string& text, std::uint8_t byte, bool upper = false) {
  const std::string_view digits = upper ? kUpperHexDigits : kLowerHexDigits;
  text.push_back(digits[byte >> 4U]);
  text.push_back(digits[byte & 0x0FU]);
}

// The value of a digit in either case; -1 for any other byte.
constexpr int hex_value(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return -1;
}

}  // namespace addressbook
