#pragma once

#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>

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

}  // namespace addressbook::testing
