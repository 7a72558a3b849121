#pragma once

#include <array>

namespace addressbook {

// PC colour numbers to the terminal's: the PC orders blue, green, cyan, red; ANSI the reverse.
inline constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// What the terminal can do with colours.
struct TerminalColours {
  bool settable = false;  // it can set the foreground and the background
  int colours = 0;        // how many it has
  int pairs = 0;          // how many colour pairs curses can hold
};

// How one attribute byte is shown.
struct AttributeLook {
  int pair = 0;        // the colour pair; 0 holds the normal colours, the terminal's default
  int foreground = 0;  // ANSI colour numbers
  int background = 0;
  bool bold = false;  // a bright foreground the terminal cannot show as a colour of its own
  bool blink = false;
};

// The look of every attribute byte on a terminal. Where the terminal has 16 colours and
// pairs for every combination, a bright foreground is a colour of its own; otherwise it is
// its dark colour in bold. Each combination of colours has one pair, the normal colours
// pair 0, so that a frame drawn in them costs no colour change.
struct Palette {
  bool bright_as_bold = true;
  std::array<int, 16> foreground_of_colour{};  // the ANSI number of each PC foreground colour
  std::array<AttributeLook, 256> looks{};
};

Palette palette_for(const TerminalColours& terminal);

}  // namespace addressbook
