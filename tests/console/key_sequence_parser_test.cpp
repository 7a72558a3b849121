#include "console/backend/key_sequence_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/screen_text.h"
#include "tests/support/utf8_cases.h"

namespace addressbook {
namespace {

using testing::shown_bytes;
using testing::unicode_name;
using Milliseconds = KeySequenceParser::Milliseconds;
using Pieces = std::vector<std::string>;

// What the parser hands on, one line a piece.
class RecordingSink final : public KeySequenceSink {
 public:
  void text(std::string_view printable) override {
    pieces.push_back("text " + std::string(printable));
  }
  void character(char32_t character, Modifiers modifiers) override {
    pieces.push_back(unicode_name(character) + with(modifiers));
  }
  void sequence(SequenceKind kind, std::string_view bytes, Modifiers modifiers) override {
    const char* names[] = {"pair", "csi", "ss3", "linux"};
    pieces.push_back(names[static_cast<int>(kind)] + std::string(" ") + shown_bytes(bytes) +
                     with(modifiers));
  }
  void broken() override { pieces.emplace_back("broken"); }

  Pieces pieces;

 private:
  static std::string with(Modifiers modifiers) { return modifiers == kAlt ? " +Alt" : ""; }
};

// Every byte given at once, then the held ones expired.
Pieces parse(std::string_view bytes) {
  KeySequenceParser parser;
  RecordingSink sink;
  parser.feed(bytes, Milliseconds{0}, sink);
  parser.expire(sink);
  return sink.pieces;
}

struct ParseCase {
  const char* name;
  std::string_view bytes;
  Pieces pieces;
};

TEST(KeySequenceParser, CutsBytesIntoTextCharactersAndWholeSequences) {
  const ParseCase cases[] = {
      {"printable ASCII in one run", "Ann Hill", {"text Ann Hill"}},
      {"a control byte between runs", "ab\rc", {"text ab", "U+000D", "text c"}},
      {"DEL", "\x7f", {"U+007F"}},
      {"a two-byte character", "\xc3\xa9", {"U+00E9"}},
      {"a four-byte character", "\xf0\x9f\x98\x80", {"U+1F600"}},
      {"CSI with parameters", "\x1b[1;5A", {"csi ESC [ 1 ; 5 A "}},
      {"CSI with an intermediate", "\x1b[1 q", {"csi ESC [ 1   q "}},
      {"rxvt's Shift mark", "\x1b[7$", {"csi ESC [ 7 $ "}},
      {"SS3", "\x1bOP", {"ss3 ESC O P "}},
      {"SS3 with modifier digits", "\x1bO5P", {"ss3 ESC O 5 P "}},
      {"the linux console's F1", "\x1b[[A", {"linux ESC [ [ A "}},
      {"Escape and a letter", "\x1bx", {"pair ESC x "}},
      {"Escape and a control byte", "\x1b\r", {"pair ESC \\x0d "}},
      {"Escape before a sequence", "\x1b\x1b[A", {"csi ESC [ A  +Alt"}},
      {"Escape before a character beyond ASCII", "\x1b\xc3\xa9", {"U+00E9 +Alt"}},
      {"three Escapes and a letter", "\x1b\x1b\x1bx", {"U+001B", "U+001B", "pair ESC x "}},
      {"two Escapes, then a letter", "\x1b\x1bx", {"U+001B", "pair ESC x "}},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(parse(c.bytes), c.pieces) << c.name << ": " << shown_bytes(c.bytes);
  }
}

TEST(KeySequenceParser, BytesOfNoKeyAreOneBrokenPieceTheNextStartsAfresh) {
  const ParseCase cases[] = {
      {"a Latin-1 byte", "\xe9z", {"broken", "text z"}},
      {"a lone continuation byte", "\x80z", {"broken", "text z"}},
      {"a lead byte before ASCII", "\xc3(", {"broken", "text ("}},
      {"a lead byte before a sequence", "\xc3\x1b[A", {"broken", "csi ESC [ A "}},
      {"an overlong form", "\xc0\xaf", {"broken", "broken"}},
      {"a surrogate", "\xed\xa0\x80", {"broken", "broken", "broken"}},
      {"a CSI cut by another", "\x1b[1;\x1b[A", {"broken", "csi ESC [ A "}},
      {"an SS3 cut by a control byte", "\x1bO\x01", {"broken", "U+0001"}},
      {"a linux F-key cut short", "\x1b[[\x01", {"broken", "U+0001"}},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(parse(c.bytes), c.pieces) << c.name << ": " << shown_bytes(c.bytes);
  }
}

TEST(KeySequenceParser, HeldBytesAreHandedOnAsTheyStandAtExpiry) {
  const ParseCase cases[] = {
      {"a lone Escape", "\x1b", {"U+001B"}},
      {"two Escapes", "\x1b\x1b", {"U+001B", "U+001B"}},
      {"Escape and [", "\x1b[", {"U+005B +Alt"}},
      {"Escape and O", "\x1bO", {"U+004F +Alt"}},
      {"Escape, Escape and O", "\x1b\x1bO", {"U+001B", "U+004F +Alt"}},
      {"a CSI without its final byte", "\x1b[1;5", {"broken"}},
      {"the linux console's F-key start", "\x1b[[", {"broken"}},
      {"a character without its last byte", "\xe2\x82", {"broken"}},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(parse(c.bytes), c.pieces) << c.name << ": " << shown_bytes(c.bytes);
  }
}

TEST(KeySequenceParser, SequencePastLookAheadIsBrokenButReadToItsEnd) {
  KeySequenceParser parser;
  RecordingSink sink;
  parser.feed("\x1b[" + std::string(1000, '1'), Milliseconds{0}, sink);
  EXPECT_LE(parser.held(), KeySequenceParser::kLookAhead);
  parser.feed("~z", Milliseconds{0}, sink);
  EXPECT_EQ(sink.pieces, (Pieces{"broken", "text z"}));
}

TEST(KeySequenceParser, HeldBytesWaitTheDelayForTheRestOfTheirKey) {
  KeySequenceParser parser;
  RecordingSink sink;
  parser.feed("\x1b", Milliseconds{100}, sink);
  EXPECT_TRUE(sink.pieces.empty());
  EXPECT_EQ(parser.expiry(), Milliseconds{100} + KeySequenceParser::kEscapeDelay);
  parser.feed("[", Milliseconds{110}, sink);
  EXPECT_EQ(parser.expiry(), Milliseconds{110} + KeySequenceParser::kEscapeDelay);
  parser.feed("A", Milliseconds{120}, sink);
  EXPECT_EQ(sink.pieces, (Pieces{"csi ESC [ A "}));
  EXPECT_FALSE(parser.expiry().has_value());

  // Past the delay, the Escape is a key of its own and the letter another.
  parser.feed("\x1b", Milliseconds{200}, sink);
  parser.feed("a", Milliseconds{200} + KeySequenceParser::kEscapeDelay, sink);
  EXPECT_EQ(sink.pieces, (Pieces{"csi ESC [ A ", "U+001B", "text a"}));
}

TEST(KeySequenceParser, TextIsHandedOnAsItArrivesReadByRead) {
  KeySequenceParser parser;
  RecordingSink sink;
  parser.feed("Ann ", Milliseconds{0}, sink);
  parser.feed("Hill", Milliseconds{0}, sink);
  EXPECT_EQ(sink.pieces, (Pieces{"text Ann ", "text Hill"}));
}

// The characters of the pieces, a broken one as U+FFFD.
class CharacterSink final : public KeySequenceSink {
 public:
  void text(std::string_view printable) override {
    characters.append(printable.begin(), printable.end());
  }
  void character(char32_t character, Modifiers /*modifiers*/) override {
    characters.push_back(character);
  }
  void sequence(SequenceKind /*kind*/, std::string_view /*bytes*/,
                Modifiers /*modifiers*/) override {
    characters.push_back(U'?');
  }
  void broken() override { characters.push_back(U'\uFFFD'); }

  std::u32string characters;
};

// The same UTF-8 whether the bytes come at once or one a read, each within the delay of the
// one before.
TEST(KeySequenceParser, Utf8ReadsAsElsewhereWithHeldBytesBrokenTogether) {
  for (const testing::Utf8Case& c : testing::utf8_cases()) {
    KeySequenceParser whole;
    CharacterSink at_once;
    whole.feed(c.bytes, Milliseconds{0}, at_once);
    whole.expire(at_once);
    EXPECT_EQ(at_once.characters, c.keys) << c.name << ": " << shown_bytes(c.bytes);

    KeySequenceParser pieces;
    CharacterSink byte_by_byte;
    Milliseconds now{0};
    for (const char byte : c.bytes) {
      pieces.feed(std::string_view(&byte, 1), now, byte_by_byte);
      now += KeySequenceParser::kEscapeDelay - Milliseconds{1};
    }
    pieces.expire(byte_by_byte);
    EXPECT_EQ(byte_by_byte.characters, c.keys) << c.name << ": " << shown_bytes(c.bytes);
  }
}

}  // namespace
}  // namespace addressbook
