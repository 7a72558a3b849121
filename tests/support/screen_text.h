#pragma once

#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>
#include <string_view>

#include "console/screen_model.h"

namespace addressbook::testing {

// A screen row's characters with trailing blanks cut, as a user reads the row.
inline std::string row_text(const ScreenModel& screen, int row) {
  std::string text;
  for (int column = 1; column <= kColumns; ++column) {
    text.push_back(static_cast<char>(screen.cell(Position{column, row}).character));
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// How a failed case names a character: U+263A.
inline std::string unicode_name(char32_t character) {
  std::ostringstream name;
  name << "U+" << std::hex << std::uppercase << std::setw(4) << std::setfill('0')
       << static_cast<std::uint32_t>(character);
  return name.str();
}

// Bytes shown with escapes, so a failed case names its sequence.
inline std::string shown_bytes(std::string_view bytes) {
  std::ostringstream text;
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    if (value == 0x1B) {
      text << "ESC ";
    } else if (value < 0x20 || value >= 0x7F) {
      text << "\\x" << std::hex << std::setw(2) << std::setfill('0') << unsigned{value} << ' ';
    } else {
      text << byte << ' ';
    }
  }
  return text.str();
}

}  // namespace addressbook::testing
