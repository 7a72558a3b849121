#include "console/backend/terminal_type.h"

namespace addressbook {

std::optional<std::string> terminal_type_refusal(const TerminalTypeFacts& facts) {
  const std::string name = facts.name.empty() ? "(none)" : std::string(facts.name);
  if (!facts.described) {
    return "the terminal type " + name + " is unknown; set TERM to the terminal's own type";
  }
  if (!facts.places_cursor) {
    return "the terminal type " + name +
           " cannot place the cursor, and every screen needs it; set TERM to the terminal's own "
           "type";
  }
  return std::nullopt;
}

}  // namespace addressbook
