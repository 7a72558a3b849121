#pragma once

namespace addressbook {

// White space as words and numbers are read: blank, tab, line feed, vertical tab, form feed
// and carriage return.
constexpr bool is_white_space(char character) {
  switch (character) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
      return true;
    default:
      return false;
  }
}

}  // namespace addressbook
