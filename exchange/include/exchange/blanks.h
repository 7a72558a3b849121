#pragma once

#include <string_view>

namespace addressbook {

// Text without the blanks and tabs at either end, as vCard and CSV values are compared.
constexpr std::string_view without_blanks_around(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace addressbook
