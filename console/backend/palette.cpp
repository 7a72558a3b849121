#include "console/backend/palette.h"

#include <cstddef>

#include "console/attribute.h"

namespace addressbook {

Palette palette_for(const TerminalColours& terminal) {
  Palette palette;
  palette.bright_as_bold = !terminal.settable || terminal.colours < 16 || terminal.pairs < 128;
  for (int colour = 0; colour < 16; ++colour) {
    palette.foreground_of_colour[static_cast<std::size_t>(colour)] =
        kAnsiOfPc[static_cast<std::size_t>(colour & 7)] +
        (colour >= 8 && !palette.bright_as_bold ? 8 : 0);
  }
  // One number per foreground and background, bright foregrounds apart where they are colours
  // of their own.
  const auto combination_of = [&palette](int attribute) {
    const int foreground = attribute & (palette.bright_as_bold ? 0x07 : 0x0F);
    return foreground * 8 + background_of(static_cast<Attribute>(attribute));
  };
  const int normal = combination_of(kNormalAttribute);
  for (int attribute = 0; attribute < 256; ++attribute) {
    const auto byte = static_cast<Attribute>(attribute);
    AttributeLook& look = palette.looks[static_cast<std::size_t>(attribute)];
    const int combination = combination_of(attribute);
    look.pair = combination == normal ? 0 : combination + (combination < normal ? 1 : 0);
    if (!terminal.settable || look.pair >= terminal.pairs) look.pair = 0;
    look.foreground = palette.foreground_of_colour[static_cast<std::size_t>(foreground_of(byte))];
    look.background = kAnsiOfPc[static_cast<std::size_t>(background_of(byte))];
    look.bold = palette.bright_as_bold && foreground_of(byte) >= 8;
    look.blink = blinks(byte);
  }
  return palette;
}

}  // namespace addressbook
