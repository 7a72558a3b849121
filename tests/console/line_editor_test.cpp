#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace addressbook {
namespace {

using Effect = LineEditor::Effect;

struct EditCase {
  const char* what;
  std::vector<KeyCode> keys;
  std::string text;             // the line after the keys
  std::vector<Effect> effects;  // one for each key
};

std::vector<KeyCode> characters(const std::string& text) {
  return {text.begin(), text.end()};
}

TEST(LineEditor, EachKeyTypesErasesIsRefusedOrEndsTheLine) {
  const EditCase cases[] = {
      {"letters", characters("Ann"), "Ann", {Effect::typed, Effect::typed, Effect::typed}},
      {"code page letters and blanks",
       {' ', 0x82, 0xFF},
       " \x82\xFF",
       {Effect::typed, Effect::typed, Effect::typed}},
      {"Backspace", characters("Ab\b"), "A", {Effect::typed, Effect::typed, Effect::erased}},
      {"Backspace on an empty line",
       characters("\b\bA"),
       "A",
       {Effect::none, Effect::none, Effect::typed}},
      {"control codes",
       {'a', 1, '\t', 0x0B, 0x1A, 0x1B, 0x1F, 0x7F, 'b'},
       "ab",
       {Effect::typed, Effect::refused, Effect::refused, Effect::refused, Effect::refused,
        Effect::refused, Effect::refused, Effect::refused, Effect::typed}},
      {"a key without a code",
       {'a', kKeyWithoutCode, 0x1FF, 'b'},
       "ab",
       {Effect::typed, Effect::refused, Effect::refused, Effect::typed}},
      // Cursor up is 0 and 72, which is also the code of H: the pair is one refused key.
      {"cursor up",
       {'a', kKeyExtended, 72, 'b'},
       "ab",
       {Effect::typed, Effect::refused, Effect::none, Effect::typed}},
      {"the scan code of Backspace with Alt",
       {'a', kKeyExtended, kKeyBackspace, 'b'},
       "ab",
       {Effect::typed, Effect::refused, Effect::none, Effect::typed}},
      {"the scan code of Control-@ before Enter",
       {kKeyExtended, 3, kKeyEnter},
       "",
       {Effect::refused, Effect::none, Effect::ended}},
      {"Enter", characters("a\r"), "a", {Effect::typed, Effect::ended}},
      {"Control+J", characters("a\n"), "a", {Effect::typed, Effect::ended}},
      {"Enter on an empty line", characters("\r"), "", {Effect::ended}},
  };
  for (const EditCase& c : cases) {
    LineEditor editor;
    std::vector<Effect> effects;
    for (const KeyCode code : c.keys) effects.push_back(editor.take(code));
    EXPECT_EQ(editor.text(), c.text) << c.what;
    EXPECT_EQ(effects, c.effects) << c.what;
  }
}

TEST(LineEditor, HoldsSeventyNineCharactersAndBackspaceMakesRoom) {
  LineEditor editor;
  for (std::size_t count = 0; count < kMaxTypedLine; ++count) {
    ASSERT_EQ(editor.take('a'), Effect::typed) << count;
  }
  EXPECT_EQ(editor.take('b'), Effect::refused);
  EXPECT_EQ(editor.take(' '), Effect::refused);
  EXPECT_EQ(editor.take(kKeyBackspace), Effect::erased);
  EXPECT_EQ(editor.take('c'), Effect::typed);
  EXPECT_EQ(editor.take('d'), Effect::refused);
  EXPECT_EQ(editor.text(), std::string(kMaxTypedLine - 1, 'a') + "c");
  EXPECT_EQ(editor.take(kKeyEnter), Effect::ended);
  EXPECT_EQ(editor.text().size(), kMaxTypedLine);
}

}  // namespace
}  // namespace addressbook
