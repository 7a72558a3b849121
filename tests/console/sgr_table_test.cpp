#include "console/backend/sgr_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>

#include "console/backend/fixed_bytes.h"
#include "console/backend/palette.h"

namespace addressbook {
namespace {

template <std::size_t kCapacity>
FixedBytes<kCapacity> bytes_of(const char* text) {
  FixedBytes<kCapacity> bytes;
  bytes.append(text);
  return bytes;
}

SgrPieces named_pieces() {
  SgrPieces pieces;
  pieces.plain = bytes_of<32>("<plain>");
  pieces.bold = bytes_of<32>("<bold>");
  pieces.blink = bytes_of<32>("<blink>");
  for (std::size_t colour = 0; colour < pieces.foreground.size(); ++colour) {
    pieces.foreground[colour] = bytes_of<32>(("<fg" + std::to_string(colour) + ">").c_str());
  }
  for (std::size_t colour = 0; colour < pieces.background.size(); ++colour) {
    pieces.background[colour] = bytes_of<32>(("<bg" + std::to_string(colour) + ">").c_str());
  }
  return pieces;
}

TEST(SgrTable, EachAttributeStartsPlainThenAddsBoldBlinkAndItsTwoColours) {
  std::array<AttributeSgr, 256> table;
  fill_sgr_table(palette_for(TerminalColours{true, 256, 32767}), named_pieces(), table);
  EXPECT_EQ(table[0x1E].view(), "<plain><fg14><bg1>");
  EXPECT_EQ(table[0x9E].view(), "<plain><blink><fg14><bg1>");
  EXPECT_EQ(table[0x07].view(), "<plain><fg7><bg0>");

  fill_sgr_table(palette_for(TerminalColours{true, 8, 64}), named_pieces(), table);
  EXPECT_EQ(table[0x1E].view(), "<plain><bold><fg14><bg1>");
  EXPECT_EQ(table[0xF6].view(), "<plain><blink><fg6><bg7>");
}

TEST(FixedBytes, CapabilitiesLosePaddingAndWhatDoesNotFitIsLeftOut) {
  FixedBytes<20> bytes;
  bytes.append_capability("\x1b[5m$<2>");
  bytes.append_capability("$<*/>\x1b[0m");
  EXPECT_EQ(bytes.view(), "\x1b[5m\x1b[0m");
  bytes.append_capability(nullptr);
  bytes.append_capability("$<unclosed");
  EXPECT_EQ(bytes.view(), "\x1b[5m\x1b[0m$<unclosed");
  bytes.append("too long");
  EXPECT_EQ(bytes.view(), "\x1b[5m\x1b[0m$<unclosed");

  // Cut short, a sequence would swallow the text written after it.
  FixedBytes<12> colours;
  colours.append_capability("\x1b[0m");
  colours.append_capability("\x1b[38;5;11m");
  EXPECT_EQ(colours.view(), "\x1b[0m");
  colours.append_capability("$<5>\x1b[44m$<5>");
  EXPECT_EQ(colours.view(), "\x1b[0m\x1b[44m");
}

}  // namespace
}  // namespace addressbook
