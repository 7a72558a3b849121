#include "text/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

#include "text/utf8.h"

namespace addressbook {

namespace {

// Glyphs of codes 0-31 and 127-255; 32-126 are ASCII.
constexpr std::array<char32_t, 32> kLowGlyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

constexpr std::array<char32_t, 128> kHighGlyphs = {
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};

constexpr std::uint8_t kFirstHighByte = 0x80;
constexpr std::uint8_t kDelete = 0x7F;
constexpr std::uint8_t kFirstPrintable = 0x20;

constexpr char32_t glyph_in_table(std::uint8_t byte) {
  if (byte < kLowGlyphs.size()) return kLowGlyphs[byte];
  if (byte == kDelete) return U'\u2302';
  if (byte < kFirstHighByte) return byte;
  return kHighGlyphs[byte - kFirstHighByte];
}

// Every byte whose glyph is not ASCII (1-31, 127-255), sorted by glyph, for the way back.
// Byte 0's glyph is a blank, whose byte is the blank's.
using GlyphByte = std::pair<char32_t, std::uint8_t>;
constexpr std::size_t kNonAsciiGlyphs = (kFirstPrintable - 1) + (256 - kDelete);

constexpr std::array<GlyphByte, kNonAsciiGlyphs> sorted_non_ascii_glyphs() {
  std::array<GlyphByte, kNonAsciiGlyphs> glyphs{};
  std::size_t count = 0;
  for (unsigned byte = 1; byte < 256; ++byte) {
    if (byte >= kFirstPrintable && byte < kDelete) continue;
    const auto code = static_cast<std::uint8_t>(byte);
    glyphs[count++] = {glyph_in_table(code), code};
  }
  std::sort(glyphs.begin(), glyphs.end());
  return glyphs;
}

constexpr std::array<GlyphByte, kNonAsciiGlyphs> kGlyphsToBytes = sorted_non_ascii_glyphs();

// Bytes as UTF-8: each from first_glyph on as its glyph, each below it as itself.
std::string as_utf8(std::string_view bytes, std::uint8_t first_glyph) {
  std::string out;
  out.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto code = static_cast<std::uint8_t>(byte);
    append_utf8(out, code < first_glyph ? code : glyph_in_table(code));
  }
  return out;
}

}  // namespace

char32_t glyph_of(std::uint8_t byte) {
  return glyph_in_table(byte);
}

std::optional<std::uint8_t> byte_of_glyph(char32_t character) {
  if (character >= kFirstPrintable && character < kDelete) {
    return static_cast<std::uint8_t>(character);
  }
  const auto* found = std::lower_bound(
      kGlyphsToBytes.begin(), kGlyphsToBytes.end(), character,
      [](const GlyphByte& entry, char32_t wanted) { return entry.first < wanted; });
  if (found == kGlyphsToBytes.end() || found->first != character) return std::nullopt;
  return found->second;
}

std::optional<std::uint8_t> byte_for_typed(char32_t character) {
  const std::optional<std::uint8_t> byte = byte_of_glyph(character);
  if (byte && (*byte < kFirstPrintable || *byte == kDelete)) return std::nullopt;
  return byte;
}

std::string glyphs_as_utf8(std::string_view bytes) {
  return as_utf8(bytes, 0);
}

std::string text_as_utf8(std::string_view bytes) {
  return as_utf8(bytes, kFirstHighByte);
}

}  // namespace addressbook
