#include "exchange/letter_folding.h"

#include <algorithm>
#include <array>
#include <string>

namespace addressbook {

namespace {

// A run of consecutive characters and the ASCII letter each comes nearest to, '.' for none:
// the base letter of its canonical decomposition, or the letter under a mark that Unicode does
// not decompose (ł, Ø, đ, ħ). Letters the code page has stand as '.' too.
struct LetterRun {
  char32_t first;
  std::string_view letters;
};

constexpr std::array<LetterRun, 2> kLetterRuns = {{
    {0x00C0,
     "AAAA....E.EEIIIID.OOOO..OUUU.Y.....a............d....o..o....y.."
     "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi..JjKkkLlLlLlL"
     "lLlNnNnNnn..OoOoOo..RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs"
     "bB........D......F.....IKkl.....Oo.............Uu..YyZz........."
     ".............AaIiOoUuUuUuUuUu.AaAa..GgGgKkOoOo..j...Gg..NnAa..Oo"
     "AaAaEeEeIiIiOoOoRrRrUuUuSsTt..Hh......AaEeOoOoOoOoYy.......CcL.."
     "......EeJj..RrYy"},
    {0x1E00,
     "AaBbBbBbCcDdDdDdDdDdEeEeEeEeEeFfGgHhHhHhHhHhIiIiKkKkKkLlLlLlLlMm"
     "MmMmNnNnNnNnOoOoOoOoPpPpRrRrRrRrSsSsSsSsSsTtTtTtTtUuUuUuUuUuVvVv"
     "WwWwWwWwWwXxXxYyZzZzZzhtwy......AaAaAaAaAaAaAaAaAaAaAaAaEeEeEeEe"
     "EeEeEeEeIiIiOoOoOoOoOoOoOoOoOoOoOoOoUuUuUuUuUuUuUuYyYyYyYy......"},
}};

struct Nearest {
  char32_t character;
  std::u32string_view letters;
};

// The rest, sorted: letters whose nearest letter is not ASCII but in the code page (ά, Ǣ),
// letters that become two (Œ), and typographic quotes, dashes and blanks, among them the
// half rings that Latin letters of Arabic and Hebrew write for ayin and alef (ʿ, ʾ).
constexpr std::array<Nearest, 37> kNearest = {{
    {0x0132, U"IJ"},     {0x0133, U"ij"},     {0x0152, U"OE"},     {0x0153, U"oe"},
    {0x01E2, U"\u00C6"}, {0x01E3, U"\u00E6"}, {0x01FC, U"\u00C6"}, {0x01FD, U"\u00E6"},
    {0x0268, U"i"},      {0x02BE, U"'"},      {0x02BF, U"'"},      {0x038F, U"\u03A9"},
    {0x03AC, U"\u03B1"}, {0x03AD, U"\u03B5"}, {0x2002, U" "},      {0x2003, U" "},
    {0x2004, U" "},      {0x2005, U" "},      {0x2006, U" "},      {0x2007, U" "},
    {0x2008, U" "},      {0x2009, U" "},      {0x200A, U" "},      {0x2010, U"-"},
    {0x2011, U"-"},      {0x2012, U"-"},      {0x2013, U"-"},      {0x2014, U"-"},
    {0x2018, U"'"},      {0x2019, U"'"},      {0x201A, U","},      {0x201C, U"\""},
    {0x201D, U"\""},     {0x201E, U"\""},     {0x2026, U"..."},    {0x202F, U" "},
    {0x2032, U"'"},
}};

constexpr bool sorted_nearest() {
  for (std::size_t index = 1; index < kNearest.size(); ++index) {
    if (kNearest[index - 1].character >= kNearest[index].character) return false;
  }
  return true;
}
static_assert(sorted_nearest());

}  // namespace

std::u32string nearest_letters(char32_t character) {
  for (const LetterRun& run : kLetterRuns) {
    if (character >= run.first && character - run.first < run.letters.size()) {
      const char letter = run.letters[character - run.first];
      if (letter != '.') return std::u32string(1, static_cast<char32_t>(letter));
    }
  }
  const auto* found = std::lower_bound(
      kNearest.begin(), kNearest.end(), character,
      [](const Nearest& entry, char32_t wanted) { return entry.character < wanted; });
  if (found == kNearest.end() || found->character != character) return {};
  return std::u32string(found->letters);
}

}  // namespace addressbook
