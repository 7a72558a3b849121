#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace addressbook {

// What the terminal description says of the terminal type in TERM.
struct TerminalTypeFacts {
  std::string_view name;       // TERM; empty when unset
  bool described = false;      // the system has a description of it
  bool places_cursor = false;  // it can move the cursor to a cell (cup), and is no generic type
};

// Why the program cannot draw its screens on this type of terminal, or nothing when it can.
std::optional<std::string> terminal_type_refusal(const TerminalTypeFacts& facts);

}  // namespace addressbook
