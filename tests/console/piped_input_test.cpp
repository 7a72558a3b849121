#include "console/backend/piped_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "console/clock.h"
#include "console/console.h"
#include "console/program_exit.h"

namespace addressbook {
namespace {

// The screens of a transcript, each without its form-feed line.
std::vector<std::string> screens_of(const std::string& transcript) {
  std::vector<std::string> screens;
  std::size_t start = 0;
  for (std::size_t end = transcript.find("\f\n"); end != std::string::npos;
       end = transcript.find("\f\n", start)) {
    screens.push_back(transcript.substr(start, end - start));
    start = end + 2;
  }
  EXPECT_EQ(start, transcript.size()) << "the transcript ends inside a screen";
  return screens;
}

// One line of a transcript screen, counted from 1.
std::string line_of(const std::string& screen, int row) {
  std::istringstream lines(screen);
  std::string line;
  for (int number = 1; number <= row; ++number) {
    std::getline(lines, line);
  }
  return line;
}

// A console on piped input: the script is given in advance, the transcript collected.
struct Piped {
  explicit Piped(std::string script) : script_stream(std::move(script)) {}

  std::vector<std::string> screens() const { return screens_of(transcript.str()); }
  std::string row(int number) const {
    std::string text;
    for (int column = 1; column <= kColumns; ++column) {
      text.push_back(static_cast<char>(console.screen().cell(Position{column, number}).character));
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  std::istringstream script_stream;
  std::ostringstream transcript;
  PipedInput piped{script_stream, transcript};
  VirtualClock clock;
  Console console{piped, piped, clock};
};

TEST(PipedInputKeys, EachCharacterIsOneKeyAndLineFeedIsEnter) {
  Piped run("a\n\r\x01\u2554");
  std::vector<int> codes(5);
  for (int& code : codes) {
    code = run.console.getch();
  }
  EXPECT_EQ(codes, (std::vector<int>{'a', 13, 13, 1, 0xC9}));
}

// The same decoder as the terminal's: a sequence is its key, a broken byte one key without
// a code, and a lone Escape at the end of the script is Escape.
TEST(PipedInputKeys, BytesGiveTheCodesATerminalsBytesGive) {
  Piped run("\x1b[A\xff\x1b[1;5C\x1b");
  std::vector<int> codes(6);
  for (int& code : codes) {
    code = run.console.getch();
  }
  EXPECT_EQ(codes, (std::vector<int>{0, 72, kKeyWithoutCode, 0, 116, 27}));
}

TEST(PipedInputKeys, EndOfInputEndsTheProgram) {
  Piped run("x");
  EXPECT_EQ(run.console.getch(), 'x');
  try {
    run.console.getch();
    FAIL() << "a key was read past the end of input";
  } catch (const ProgramExit& exit) {
    EXPECT_TRUE(exit.input_ended);
    EXPECT_EQ(run.piped.write_error(), 0);
  }
}

// Once the transcript cannot be written, input ends, and the source can say why.
TEST(PipedInputKeys, TranscriptThatCannotBeWrittenEndsTheInput) {
  Piped run("xyz");
  run.transcript.setstate(std::ios::badbit);
  run.console.printf("Hello");
  try {
    run.console.getch();
    FAIL() << "a key was read with no transcript to show its screen";
  } catch (const ProgramExit& exit) {
    EXPECT_TRUE(exit.input_ended);
    EXPECT_NE(run.piped.write_error(), 0);
  }
}

struct LineCase {
  const char* name;
  std::string script;
  std::string first_line;
  int key_after;  // the key read after the line; -1 for the end of input
};

// Named in test lists by the case's name rather than its bytes.
void PrintTo(const LineCase& c, std::ostream* out) {
  *out << c.name;
}

class PipedInputLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(PipedInputLines, Line) {
  const LineCase& c = GetParam();
  Piped run(c.script);
  EXPECT_EQ(run.console.gets(), c.first_line);
  if (c.key_after < 0) {
    EXPECT_THROW(run.console.getch(), ProgramExit);
  } else {
    EXPECT_EQ(run.console.getch(), c.key_after);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, PipedInputLines,
    ::testing::Values(LineCase{"LineFeedEnds", "Ann\nz", "Ann", 'z'},
                      LineCase{"CarriageReturnBeforeLineFeedIsDropped", "Ann\r\nz", "Ann", 'z'},
                      LineCase{"EmptyLine", "\nz", "", 'z'},
                      LineCase{"LastLineWithoutLineFeedCounts", "Ann", "Ann", -1},
                      LineCase{"CarriageReturnInsideTheLineIsRefused", "An\rn\nz", "Ann", 'z'},
                      LineCase{"ControlCodesAreRefused", "A\tn\x01n\x1B\nz", "Ann", 'z'},
                      LineCase{"BackspaceTakesBackTheCharacterBefore", "Anx\bn\nz", "Ann", 'z'},
                      LineCase{"BackspaceOnAnEmptyLineDoesNothing", "\b\bAnn\nz", "Ann", 'z'},
                      LineCase{"NulIsRefusedWithoutTakingTheNextByte", std::string("A\0nn\nz", 6),
                               "Ann", 'z'},
                      LineCase{"BeyondSeventyNineCharactersIsDropped",
                               std::string(79, 'a') + "bcd\nz", std::string(79, 'a'), 'z'}),
    [](const ::testing::TestParamInfo<LineCase>& param_info) {
      return std::string(param_info.param.name);
    });

// The carriage return before the line feed ends the line with it; one inside the line is a
// key the line refuses, as typing it would be.
TEST(PipedInputLines, SourceDropsOnlyTheCarriageReturnBeforeTheLineFeed) {
  std::istringstream script("Ann\r\nA\rn\n");
  std::ostringstream transcript;
  PipedInput piped(script, transcript);
  std::string line;
  ASSERT_TRUE(piped.read_line(line));
  EXPECT_EQ(line, "Ann");
  ASSERT_TRUE(piped.read_line(line));
  EXPECT_EQ(line, "An");
  EXPECT_FALSE(piped.read_line(line));
}

TEST(PipedInputLines, EndOfInputBeforeAnyByteEndsTheProgram) {
  Piped run("");
  EXPECT_THROW(run.console.gets(), ProgramExit);
}

TEST(PipedInputLines, EchoLandsOnTheScreenAsIfTyped) {
  Piped run("Ann\r\n");
  run.console.gotoxy(1, 6);
  run.console.printf("Enter Name : ");
  EXPECT_EQ(run.console.gets(), "Ann");
  EXPECT_EQ(run.row(6), "Enter Name : Ann");
  EXPECT_EQ(run.console.screen().cursor(), (Position{1, 7}));
}

TEST(PipedInputLines, NumberReadsLeaveTheRestOfTheLine) {
  Piped run("42 Hill\n");
  EXPECT_EQ(run.console.scanf_number(), 42);
  EXPECT_EQ(run.console.gets(), " Hill");
}

TEST(PipedInputTranscript, ScreenIsWrittenBeforeTheKeyWait) {
  Piped run("k");
  run.console.gotoxy(3, 2);
  run.console.printf("Hello  ");
  run.console.getch();
  const std::vector<std::string> screens = run.screens();
  ASSERT_EQ(screens.size(), 1U);
  std::string expected = "\n  Hello\n";
  expected += std::string(kRows - 2, '\n');
  EXPECT_EQ(screens[0], expected);
}

TEST(PipedInputTranscript, DelaysWriteNothingAndTakeNoTime) {
  Piped run("k");
  run.console.printf("a");
  run.console.delay(2000);
  run.console.printf("b");
  run.console.delay(100);
  EXPECT_EQ(run.transcript.str(), "");
  run.console.getch();
  const std::vector<std::string> screens = run.screens();
  ASSERT_EQ(screens.size(), 1U);
  EXPECT_EQ(line_of(screens[0], 1), "ab");
  EXPECT_EQ(run.clock.now(), Milliseconds(2100));
}

TEST(PipedInputTranscript, UnchangedScreenIsNotWrittenAgain) {
  Piped run("abcd");
  run.console.printf("one");
  run.console.getch();
  run.console.getch();  // nothing changed
  run.console.textcolor(kColourBlackBlinking);
  run.console.gotoxy(1, 1);
  run.console.cprintf("one");  // the same text in other colours
  run.console.getch();
  run.console.printf("two");
  run.console.getch();
  const std::vector<std::string> screens = run.screens();
  ASSERT_EQ(screens.size(), 2U);
  EXPECT_EQ(line_of(screens[0], 1), "one");
  EXPECT_EQ(line_of(screens[1], 1), "onetwo");
}

TEST(PipedInputTranscript, LineReadWritesTheScreenOnceNotPerCharacter) {
  Piped run("Ann\nk");
  run.console.printf("Enter Name : ");
  run.console.gets();
  run.console.getch();
  const std::vector<std::string> screens = run.screens();
  ASSERT_EQ(screens.size(), 2U);
  EXPECT_EQ(line_of(screens[0], 1), "Enter Name :");
  EXPECT_EQ(line_of(screens[1], 1), "Enter Name : Ann");
}

TEST(PipedInputTranscript, GlyphsAreWrittenAsUtf8) {
  ScreenModel screen;
  for (const std::uint8_t byte : {std::uint8_t{0xC9}, std::uint8_t{0xCD}, std::uint8_t{1}}) {
    screen.write_keeping_colours(byte, kNormalAttribute);
  }
  screen.move_cursor(Position{1, 25});
  screen.write_keeping_colours('z', kNormalAttribute);
  const std::string text = screen_as_text(screen);
  EXPECT_EQ(line_of(text, 1), "\u2554\u2550\u263A");
  EXPECT_EQ(line_of(text, 25), "z");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kRows);
}

TEST(PipedInputTranscript, TrailingBlanksAndNulCellsAreCut) {
  ScreenModel screen;
  for (const std::uint8_t byte : {std::uint8_t{'a'}, std::uint8_t{0}, std::uint8_t{'b'},
                                  std::uint8_t{' '}, std::uint8_t{0}, std::uint8_t{' '}}) {
    screen.write_keeping_colours(byte, kNormalAttribute);
  }
  EXPECT_EQ(line_of(screen_as_text(screen), 1), "a b");
}

}  // namespace
}  // namespace addressbook
