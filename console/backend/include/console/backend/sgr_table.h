#pragma once

#include <array>
#include <cstddef>

#include "console/backend/fixed_bytes.h"
#include "console/backend/palette.h"

namespace addressbook {

// The escape sequences of one attribute: attributes off, bold, blink, two colours.
inline constexpr std::size_t kSgrCapacity = 128;
using AttributeSgr = FixedBytes<kSgrCapacity>;

// The terminal's own sequences the attributes are made of, padding removed.
struct SgrPieces {
  FixedBytes<32> plain;  // attributes off, the terminal's own colours
  FixedBytes<32> bold;
  FixedBytes<32> blink;
  std::array<FixedBytes<32>, 16> foreground;  // of each PC foreground colour; empty without colours
  std::array<FixedBytes<32>, 8> background;
};

// Each attribute's look as plain escape sequences, for the screen left behind at the end,
// where curses no longer draws: from plain, so nothing of the attribute before carries over.
void fill_sgr_table(const Palette& palette, const SgrPieces& pieces,
                    std::array<AttributeSgr, 256>& table);

}  // namespace addressbook
