#include "console/backend/palette.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <set>
#include <utility>

#include "console/attribute.h"

namespace addressbook {
namespace {

const AttributeLook& look_of(const Palette& palette, int attribute) {
  return palette.looks[static_cast<std::size_t>(attribute)];
}

// Each pair holds one combination of colours, and each combination has one pair.
void expect_one_pair_per_combination(const Palette& palette) {
  std::map<int, std::pair<int, int>> colours_of_pair;
  std::map<std::pair<int, int>, int> pair_of_colours;
  for (int attribute = 0; attribute < 256; ++attribute) {
    const AttributeLook& look = look_of(palette, attribute);
    const std::pair colours{look.foreground, look.background};
    const auto [pair_at, new_pair] = colours_of_pair.emplace(look.pair, colours);
    EXPECT_EQ(pair_at->second, colours) << "pair " << look.pair << ", attribute " << attribute;
    const auto [colours_at, new_colours] = pair_of_colours.emplace(colours, look.pair);
    EXPECT_EQ(colours_at->second, look.pair) << "attribute " << attribute;
  }
}

TEST(Palette, SixteenColoursGiveEachForegroundItsOwnNormalOnesPairZero) {
  const Palette palette = palette_for(TerminalColours{true, 256, 32767});
  EXPECT_FALSE(palette.bright_as_bold);
  const AttributeLook& normal = look_of(palette, kNormalAttribute);  // yellow on blue
  EXPECT_EQ(normal.pair, 0);
  EXPECT_EQ(normal.foreground, 11);
  EXPECT_EQ(normal.background, 4);
  EXPECT_FALSE(normal.bold);
  const AttributeLook& red_on_cyan = look_of(palette, 0x34);
  EXPECT_EQ(red_on_cyan.foreground, 1);
  EXPECT_EQ(red_on_cyan.background, 6);
  EXPECT_EQ(look_of(palette, 0x09).foreground, 12);  // light blue
  std::set<int> pairs;
  for (int attribute = 0; attribute < 0x80; ++attribute) {
    const AttributeLook& look = look_of(palette, attribute);
    EXPECT_EQ(look.pair, look_of(palette, attribute | 0x80).pair) << attribute;
    EXPECT_TRUE(look_of(palette, attribute | 0x80).blink) << attribute;
    EXPECT_FALSE(look.blink) << attribute;
    pairs.insert(look.pair);
  }
  EXPECT_EQ(pairs.size(), 128U);
  EXPECT_EQ(*pairs.rbegin(), 127);
  expect_one_pair_per_combination(palette);
}

TEST(Palette, EightColoursOrTooFewPairsShowBrightForegroundsInBold) {
  for (const TerminalColours& terminal :
       {TerminalColours{true, 8, 64}, TerminalColours{true, 16, 64},
        TerminalColours{true, 256, 127}}) {
    const Palette palette = palette_for(terminal);
    EXPECT_TRUE(palette.bright_as_bold) << terminal.colours << " colours, " << terminal.pairs;
    const AttributeLook& yellow = look_of(palette, 0x1E);
    const AttributeLook& brown = look_of(palette, 0x16);
    EXPECT_EQ(yellow.foreground, 3);
    EXPECT_TRUE(yellow.bold);
    EXPECT_FALSE(brown.bold);
    EXPECT_EQ(yellow.pair, brown.pair);
    for (int attribute = 0; attribute < 256; ++attribute) {
      EXPECT_LT(look_of(palette, attribute).pair, 64) << attribute;
    }
    expect_one_pair_per_combination(palette);
  }
}

TEST(Palette, MissingPairsAndNoColoursFallBackToTheNormalColours) {
  const Palette few = palette_for(TerminalColours{true, 8, 16});
  for (int attribute = 0; attribute < 256; ++attribute) {
    EXPECT_LT(look_of(few, attribute).pair, 16) << attribute;
  }
  const Palette none = palette_for(TerminalColours{false, 0, 0});
  EXPECT_TRUE(none.bright_as_bold);
  for (int attribute = 0; attribute < 256; ++attribute) {
    EXPECT_EQ(look_of(none, attribute).pair, 0) << attribute;
  }
  EXPECT_TRUE(look_of(none, 0x8F).bold);
  EXPECT_TRUE(look_of(none, 0x8F).blink);
}

}  // namespace
}  // namespace addressbook
