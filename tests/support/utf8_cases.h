#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace addressbook::testing {

// Bytes as each reader of UTF-8 takes them, one decoder under both. U+FFFD marks what is not
// UTF-8: stored text gives up one byte at a time (each becomes "?"), while keys make one
// broken key of the bytes a character began with before the byte that showed it could never
// complete (one press, one refusal).
struct Utf8Case {
  const char* name;
  std::string_view bytes;
  std::u32string text;  // as contacts and reports read it
  std::u32string keys;  // as the key decoder reads it, the bytes given at once
};

inline const std::vector<Utf8Case>& utf8_cases() {
  static const std::vector<Utf8Case> cases = {
      {"ASCII", "az", U"az", U"az"},
      {"two bytes", "\xC3\xA9z", U"\u00E9z", U"\u00E9z"},
      {"three bytes", "\xE2\x82\xACz", U"\u20ACz", U"\u20ACz"},
      {"four bytes", "\xF0\x9F\x98\x80z", U"\U0001F600z", U"\U0001F600z"},
      {"the smallest of two bytes", "\xC2\x80z", U"\u0080z", U"\u0080z"},
      {"the smallest of three bytes", "\xE0\xA0\x80z", U"\u0800z", U"\u0800z"},
      {"the smallest of four bytes", "\xF0\x90\x80\x80z", U"\U00010000z", U"\U00010000z"},
      {"the largest of two bytes", "\xDF\xBFz", U"\u07FFz", U"\u07FFz"},
      {"the largest of three bytes", "\xEF\xBF\xBFz", U"\uFFFFz", U"\uFFFFz"},
      {"U+10FFFF", "\xF4\x8F\xBF\xBFz", U"\U0010FFFFz", U"\U0010FFFFz"},
      {"just below the surrogates", "\xED\x9F\xBFz", U"\uD7FFz", U"\uD7FFz"},
      {"just above the surrogates", "\xEE\x80\x80z", U"\uE000z", U"\uE000z"},
      {"overlong, two bytes", "\xC0\xAFz", U"\uFFFD\uFFFDz", U"\uFFFD\uFFFDz"},
      {"overlong, C1", "\xC1\xBFz", U"\uFFFD\uFFFDz", U"\uFFFD\uFFFDz"},
      {"overlong, three bytes", "\xE0\x80\xAFz", U"\uFFFD\uFFFD\uFFFDz", U"\uFFFD\uFFFD\uFFFDz"},
      {"overlong, four bytes", "\xF0\x80\x80\xAFz", U"\uFFFD\uFFFD\uFFFD\uFFFDz",
       U"\uFFFD\uFFFD\uFFFD\uFFFDz"},
      {"a high surrogate", "\xED\xA0\x80z", U"\uFFFD\uFFFD\uFFFDz", U"\uFFFD\uFFFD\uFFFDz"},
      {"a low surrogate", "\xED\xBF\xBFz", U"\uFFFD\uFFFD\uFFFDz", U"\uFFFD\uFFFD\uFFFDz"},
      {"past U+10FFFF", "\xF4\x90\x80\x80z", U"\uFFFD\uFFFD\uFFFD\uFFFDz",
       U"\uFFFD\uFFFD\uFFFD\uFFFDz"},
      {"a first byte past F4", "\xF5\x80\x80\x80z", U"\uFFFD\uFFFD\uFFFD\uFFFDz",
       U"\uFFFD\uFFFD\uFFFD\uFFFDz"},
      {"a five-byte form", "\xF8\x88\x80\x80\x80z", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDz",
       U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDz"},
      {"a lone continuation byte", "\x80z", U"\uFFFDz", U"\uFFFDz"},
      {"a Latin-1 letter", "caf\xE9z", U"caf\uFFFDz", U"caf\uFFFDz"},
      {"a first byte before another character", "\xC3\xC3\xA9z", U"\uFFFD\u00E9z",
       U"\uFFFD\u00E9z"},
      // Where the two ways part: the start of a character cut short.
      {"three bytes cut short", "\xE2\x82z", U"\uFFFD\uFFFDz", U"\uFFFDz"},
      {"four bytes cut short", "\xF0\x9F\x98z", U"\uFFFD\uFFFD\uFFFDz", U"\uFFFDz"},
      {"cut short at the end", "z\xF0\x9F\x98", U"z\uFFFD\uFFFD\uFFFD", U"z\uFFFD"},
  };
  return cases;
}

}  // namespace addressbook::testing
