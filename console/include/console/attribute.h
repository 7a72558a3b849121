#pragma once

#include <cstdint>

namespace addressbook {

// A text attribute byte: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
using Attribute = std::uint8_t;

// A terminal cannot report the cell under the cursor, so start-up takes light grey on black.
inline constexpr Attribute kStartupAttribute = 0x07;
inline constexpr Attribute kNormalAttribute = 0x1E;  // yellow on blue
inline constexpr int kColourYellow = 14;
inline constexpr int kColourBlackBlinking = 128;

constexpr int foreground_of(Attribute attribute) {
  return attribute & 0x0F;
}
constexpr int background_of(Attribute attribute) {
  return (attribute >> 4) & 0x07;
}
constexpr bool blinks(Attribute attribute) {
  return (attribute & 0x80) != 0;
}

// textcolor: foreground from bits 0-3 and blink from bit 7; the background stays.
constexpr Attribute with_text_colour(Attribute attribute, int colour) {
  return static_cast<Attribute>((attribute & 0x70) | (colour & 0x8F));
}

// textbackground: background from bits 0-2; foreground and blink stay.
constexpr Attribute with_text_background(Attribute attribute, int colour) {
  return static_cast<Attribute>((attribute & 0x8F) | ((colour & 0x07) << 4));
}

}  // namespace addressbook
