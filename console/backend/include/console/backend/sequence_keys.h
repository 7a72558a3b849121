#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend/key_sequence_parser.h"
#include "console/backend/named_key.h"

namespace addressbook {

// The key a sequence stands for in the forms xterm, rxvt, GNU screen, tmux, the linux
// console, the vt100 and vt220 and kitty use: CSI and SS3 sequences with the xterm modifier
// parameter, rxvt's modifiers in the final byte, kitty's and xterm's keys by character code,
// and Escape before a character for Alt. bytes run from the Escape to the final byte; extra
// are modifiers that came apart from them. Nothing for a sequence none of them gives a key.
std::optional<TerminalKey> key_of_sequence(SequenceKind kind, std::string_view bytes,
                                           Modifiers extra);

// A key string the terminal description lists for the present terminal type.
struct ListedKey {
  std::string bytes;
  NamedKey key = NamedKey::other;
  Modifiers modifiers = 0;
};

// The key strings a terminal description lists for the keys the program knows: lookup gives
// a string capability by its terminfo name, or nullptr. Only sequences are kept; a single
// byte is a character.
std::vector<ListedKey> listed_keys(const std::function<const char*(const char*)>& lookup);

// The key listed for exactly these bytes, with extra added; nothing when none is.
std::optional<TerminalKey> listed_key_of(const std::vector<ListedKey>& listed,
                                         std::string_view bytes, Modifiers extra);

}  // namespace addressbook
