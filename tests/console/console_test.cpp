#include "console/console.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/clock.h"
#include "console/program_exit.h"
#include "tests/support/screen_text.h"
#include "tests/support/string_keys.h"

namespace addressbook {
namespace {

using testing::row_text;

constexpr Attribute kErrorAttribute = 0x90;

// Keeps a copy of every screen shown, so a test can see what the user saw at each wait.
class ShownScreens final : public Display {
 public:
  void present(const ScreenModel& screen) override { shown.push_back(screen); }
  void bell() override { ++bells; }
  std::vector<ScreenModel> shown;
  int bells = 0;
};

// A console in the normal colours on a cleared screen, with the keys given in advance. Reading
// past the last key is the end of input.
struct Keyboard {
  explicit Keyboard(const std::string& codes) : Keyboard(testing::StringKeys(codes)) {}
  explicit Keyboard(std::vector<KeyCode> codes) : Keyboard(testing::StringKeys(std::move(codes))) {}
  explicit Keyboard(testing::StringKeys given) : keys(std::move(given)) {
    console.textbackground(1);
    console.textcolor(kColourYellow);
    console.clrscr();
  }

  const ScreenModel& screen() const { return console.screen(); }
  std::string row(int number) const { return row_text(screen(), number); }
  Position cursor() const { return screen().cursor(); }
  // The screen as the user saw it while the program waited for key number `index` (from 0).
  const ScreenModel& shown_at_key(std::size_t index) const { return display.shown.at(index); }

  ShownScreens display;
  testing::StringKeys keys;
  VirtualClock clock;
  Console console{display, keys, clock};
};

std::string with_nul(std::string_view before, std::uint8_t scan_code, std::string_view after) {
  std::string codes(before);
  codes.push_back('\0');
  codes.push_back(static_cast<char>(scan_code));
  codes.append(after);
  return codes;
}

TEST(TypedLine, EchoesAtTheCursorKeepingTheCellColours) {
  Keyboard keyboard("Ann\r");
  keyboard.console.gotoxy(5, 3);
  keyboard.console.textcolor(kColourBlackBlinking);
  keyboard.console.cprintf("     ");
  keyboard.console.textcolor(kColourYellow);
  keyboard.console.gotoxy(5, 3);
  EXPECT_EQ(keyboard.console.gets(), "Ann");
  EXPECT_EQ(keyboard.row(3), "    Ann");
  EXPECT_EQ(keyboard.screen().cell(Position{5, 3}).attribute, kErrorAttribute);
  EXPECT_EQ(keyboard.screen().cell(Position{8, 3}).attribute, kErrorAttribute);
  EXPECT_EQ(keyboard.shown_at_key(3).cursor(), (Position{8, 3}));
}

// Control+J, a line feed, ends the line as Enter does.
TEST(TypedLine, EnterMovesToColumnOneOfTheNextRow) {
  for (const char* line_end : {"\r", "\n"}) {
    Keyboard keyboard(std::string("hi") + line_end + "rest\r");
    keyboard.console.gotoxy(10, 7);
    EXPECT_EQ(keyboard.console.gets(), "hi") << int{line_end[0]};
    EXPECT_EQ(keyboard.row(7), "         hi") << int{line_end[0]};
    EXPECT_EQ(keyboard.cursor(), (Position{1, 8})) << int{line_end[0]};
    EXPECT_EQ(keyboard.console.gets(), "rest") << int{line_end[0]};
    EXPECT_EQ(keyboard.display.bells, 0) << int{line_end[0]};
  }
}

TEST(TypedLine, EnterOnRowTwentyFiveScrollsTheScreen) {
  Keyboard keyboard("hi\r");
  keyboard.console.gotoxy(1, 2);
  keyboard.console.printf("top");
  keyboard.console.gotoxy(10, kRows);
  EXPECT_EQ(keyboard.console.gets(), "hi");
  EXPECT_EQ(keyboard.row(1), "top");
  EXPECT_EQ(keyboard.row(24), "         hi");
  EXPECT_EQ(keyboard.row(kRows), "");
  EXPECT_EQ(keyboard.cursor(), (Position{1, kRows}));
}

TEST(TypedLine, BackspaceRemovesTheLastCharactersFromLineAndScreen) {
  Keyboard keyboard("Abc\b\b\r");
  keyboard.console.printf("Name: ");
  EXPECT_EQ(keyboard.console.gets(), "A");
  EXPECT_EQ(keyboard.row(1), "Name: A");
  EXPECT_EQ(keyboard.shown_at_key(5).cursor(), (Position{8, 1}));
  EXPECT_EQ(keyboard.cursor(), (Position{1, 2}));
}

TEST(TypedLine, BackspaceOnAnEmptyLineLeavesThePromptAlone) {
  Keyboard keyboard("\b\bA\b\bB\r");
  keyboard.console.printf("Name: ");
  EXPECT_EQ(keyboard.console.gets(), "B");
  EXPECT_EQ(keyboard.row(1), "Name: B");
  EXPECT_EQ(keyboard.display.bells, 0);
}

TEST(TypedLine, BackspaceGoesBackAcrossAWrap) {
  Keyboard keyboard("abcd\b\bZ\r");
  keyboard.console.gotoxy(78, 5);
  EXPECT_EQ(keyboard.console.gets(), "abZ");
  const ScreenModel& before_z = keyboard.shown_at_key(6);
  EXPECT_EQ(before_z.cursor(), (Position{80, 5}));
  EXPECT_EQ(row_text(before_z, 5), std::string(77, ' ') + "ab");
  EXPECT_EQ(row_text(before_z, 6), "");
  EXPECT_EQ(keyboard.row(5), std::string(77, ' ') + "abZ");
  EXPECT_EQ(keyboard.cursor(), (Position{1, 7}));
}

TEST(TypedLine, BackspaceFollowsTheEchoUpWhenItScrolledTheScreen) {
  Keyboard keyboard("abc\b\b\r");
  keyboard.console.gotoxy(1, 2);
  keyboard.console.printf("top");
  keyboard.console.gotoxy(79, kRows);
  EXPECT_EQ(keyboard.console.gets(), "a");
  EXPECT_EQ(keyboard.row(1), "top");
  EXPECT_EQ(keyboard.row(24), std::string(78, ' ') + "a");
  EXPECT_EQ(keyboard.row(kRows), "");
  const ScreenModel& after_backspaces = keyboard.shown_at_key(5);
  EXPECT_EQ(after_backspaces.cursor(), (Position{80, 24}));
  EXPECT_EQ(after_backspaces.scrolls(), 1U);
  EXPECT_EQ(keyboard.cursor(), (Position{1, kRows}));
}

TEST(TypedLine, HoldsAtMostSeventyNineCharactersAndRefusesMoreWithTheBell) {
  Keyboard keyboard(std::string(81, 'a') + "\r");
  EXPECT_EQ(keyboard.console.gets(), std::string(kMaxTypedLine, 'a'));
  EXPECT_EQ(keyboard.display.bells, 2);
  EXPECT_EQ(keyboard.row(1), std::string(kMaxTypedLine, 'a'));
  EXPECT_EQ(keyboard.row(2), "");
  EXPECT_EQ(keyboard.cursor(), (Position{1, 2}));
}

TEST(TypedLine, BackspaceMakesRoomInAFullLine) {
  Keyboard keyboard(std::string(kMaxTypedLine, 'a') + "b\bc\r");
  EXPECT_EQ(keyboard.console.gets(), std::string(kMaxTypedLine - 1, 'a') + "c");
  EXPECT_EQ(keyboard.display.bells, 1);
}

TEST(TypedLine, ControlCodesAreRefusedWithTheBell) {
  for (const char code : {'\x01', '\t', '\x0b', '\x1a', '\x1b', '\x1f', '\x7f'}) {
    Keyboard keyboard(std::string("a") + code + "b\r");
    EXPECT_EQ(keyboard.console.gets(), "ab") << "code " << int{code};
    EXPECT_EQ(keyboard.display.bells, 1) << "code " << int{code};
    EXPECT_EQ(keyboard.row(1), "ab") << "code " << int{code};
  }
}

TEST(TypedLine, KeyWithoutCharacterCodeIsRefusedWithTheBell) {
  Keyboard keyboard(with_nul("a", 72, "b\r"));  // cursor up between two letters
  EXPECT_EQ(keyboard.console.gets(), "ab");
  EXPECT_EQ(keyboard.display.bells, 1);
  EXPECT_EQ(keyboard.row(1), "ab");
}

// A character outside the code page, a sequence nobody knows, a broken byte: one key, no
// code, nothing typed.
TEST(TypedLine, KeyThePcHadNoCodeForIsRefusedWithTheBell) {
  Keyboard keyboard(std::vector<KeyCode>{'a', kKeyWithoutCode, 'b', kKeyEnter});
  EXPECT_EQ(keyboard.console.gets(), "ab");
  EXPECT_EQ(keyboard.display.bells, 1);
  EXPECT_EQ(keyboard.row(1), "ab");
}

TEST(TypedLine, CodePageLettersAreTyped) {
  Keyboard keyboard("Jos\x82\r");
  EXPECT_EQ(keyboard.console.gets(), "Jos\x82");
  EXPECT_EQ(keyboard.display.bells, 0);
}

TEST(TypedLine, EachWaitForAKeyShowsTheEchoSoFar) {
  Keyboard keyboard("ab\r");
  keyboard.console.printf("Name: ");
  keyboard.console.gets();
  ASSERT_EQ(keyboard.display.shown.size(), 3U);
  EXPECT_EQ(row_text(keyboard.shown_at_key(0), 1), "Name:");
  EXPECT_EQ(row_text(keyboard.shown_at_key(1), 1), "Name: a");
  EXPECT_EQ(row_text(keyboard.shown_at_key(2), 1), "Name: ab");
}

TEST(Gets, AnEmptyLineGivesAnEmptyText) {
  Keyboard keyboard("\r");
  EXPECT_EQ(keyboard.console.gets(), "");
  EXPECT_EQ(keyboard.cursor(), (Position{1, 2}));
}

TEST(Gets, TakesTheRestBehindANumberWithoutTyping) {
  Keyboard keyboard("42 words\r");  // no further keys: typing would end the input
  EXPECT_EQ(keyboard.console.scanf_number(), 42);
  EXPECT_EQ(keyboard.console.gets(), " words");
}

TEST(Gets, WaitsForANewLineAfterFlushall) {
  Keyboard keyboard("42 words\rnext\r");
  EXPECT_EQ(keyboard.console.scanf_number(), 42);
  keyboard.console.flushall();
  EXPECT_EQ(keyboard.console.gets(), "next");
  EXPECT_EQ(keyboard.row(2), "next");
}

TEST(Gets, AtTheEndOfInputTheProgramEnds) {
  Keyboard keyboard("ab");
  try {
    keyboard.console.gets();
    ADD_FAILURE() << "gets returned at the end of input";
  } catch (const ProgramExit& exit) {
    EXPECT_TRUE(exit.input_ended);
  }
}

TEST(ScanfNumber, TypesLinesUntilOneHoldsANumber) {
  Keyboard keyboard("\r  \r  42 7\r");
  EXPECT_EQ(keyboard.console.scanf_number(), 42);
  EXPECT_EQ(keyboard.row(3), "  42 7");
  EXPECT_EQ(keyboard.cursor(), (Position{1, 4}));
  EXPECT_EQ(keyboard.console.scanf_number(), 7);
}

TEST(ScanfNameLine, TakesTheWholeLineWithoutSurroundingBlanks) {
  Keyboard keyboard("\r  Ann  Hill  \r");
  EXPECT_EQ(keyboard.console.scanf_name_line(), "Ann  Hill");
  EXPECT_EQ(keyboard.console.gets(), "");  // the line end stayed
}

TEST(ScanfNumber, ReadsSignAndDigits) {
  Keyboard keyboard(" -5\r5551234567\r18446744073709551616\r");
  EXPECT_EQ(keyboard.console.scanf_number(), -5);
  EXPECT_EQ(keyboard.console.scanf_number(), 5551234567);
  EXPECT_EQ(keyboard.console.scanf_number(), 9223372036854775807);
}

TEST(ScanfNumber, LettersStoreNothingAndStayForTheNextRead) {
  Keyboard keyboard("abc\r");
  EXPECT_EQ(keyboard.console.scanf_number(), std::nullopt);
  EXPECT_EQ(keyboard.console.gets(), "abc");
}

TEST(Getch, ReturnsTheKeyWithoutEcho) {
  Keyboard keyboard("a");
  keyboard.console.gotoxy(21, 14);
  EXPECT_EQ(keyboard.console.getch(), 'a');
  EXPECT_EQ(keyboard.row(14), "");
  EXPECT_EQ(keyboard.cursor(), (Position{21, 14}));
}

TEST(Getch, CursorUpGivesZeroThenItsScanCode) {
  Keyboard keyboard(with_nul("", 72, ""));
  EXPECT_EQ(keyboard.console.getch(), 0);
  EXPECT_EQ(keyboard.console.getch(), 72);
}

TEST(Getch, NeverSeesNorTakesTheTypedLine) {
  Keyboard keyboard("12 cd\rx");
  EXPECT_EQ(keyboard.console.scanf_number(), 12);
  EXPECT_EQ(keyboard.console.getch(), 'x');
  EXPECT_EQ(keyboard.console.gets(), " cd");
}

TEST(Getch, ShowsThePromptBeforeWaiting) {
  Keyboard keyboard("y");
  keyboard.console.printf("Sure? ");
  keyboard.console.getch();
  ASSERT_EQ(keyboard.display.shown.size(), 1U);
  EXPECT_EQ(row_text(keyboard.shown_at_key(0), 1), "Sure?");
}

TEST(Getch, AtTheEndOfInputTheProgramEnds) {
  Keyboard keyboard("");
  EXPECT_THROW(keyboard.console.getch(), ProgramExit);
}

TEST(Getche, EchoesAsConsoleOutputInTheCurrentColours) {
  Keyboard keyboard("k");
  keyboard.console.textcolor(kColourBlackBlinking);
  keyboard.console.clrscr();
  keyboard.console.textcolor(kColourYellow);
  keyboard.console.gotoxy(5, 5);
  EXPECT_EQ(keyboard.console.getche(), 'k');
  EXPECT_EQ(keyboard.screen().cell(Position{5, 5}), (Cell{'k', kNormalAttribute}));
  EXPECT_EQ(keyboard.cursor(), (Position{6, 5}));
}

TEST(Getch, AKeyWithoutCodeIsOneKeyOfItsOwn) {
  Keyboard keyboard(std::vector<KeyCode>{kKeyWithoutCode, 'y'});
  EXPECT_EQ(keyboard.console.getch(), kKeyWithoutCode);
  EXPECT_EQ(keyboard.console.getch(), 'y');
}

TEST(Getche, AKeyWithoutCodeWritesNothing) {
  Keyboard keyboard(std::vector<KeyCode>{kKeyWithoutCode});
  keyboard.console.gotoxy(5, 5);
  EXPECT_EQ(keyboard.console.getche(), kKeyWithoutCode);
  EXPECT_EQ(keyboard.row(5), "");
  EXPECT_EQ(keyboard.cursor(), (Position{5, 5}));
}

TEST(Getche, EnterReturnsToColumnOneOfTheSameRow) {
  Keyboard keyboard("\r");
  keyboard.console.gotoxy(40, 9);
  EXPECT_EQ(keyboard.console.getche(), 13);
  EXPECT_EQ(keyboard.cursor(), (Position{1, 9}));
}

TEST(Delay, ShowsTheScreenAndAdvancesTheClock) {
  Keyboard keyboard("");
  keyboard.console.printf("Welcome");
  keyboard.console.delay(2000);
  EXPECT_EQ(keyboard.clock.now(), Milliseconds(2000));
  ASSERT_EQ(keyboard.display.shown.size(), 1U);
  EXPECT_EQ(row_text(keyboard.display.shown[0], 1), "Welcome");
  keyboard.console.delay(100);
  EXPECT_EQ(keyboard.console.now(), Milliseconds(2100));
}

TEST(DelayUntil, WaitsForTheDeadlineAndNeverTurnsTheClockBack) {
  Keyboard keyboard("");
  keyboard.console.delay_until(Milliseconds(300));
  EXPECT_EQ(keyboard.console.now(), Milliseconds(300));
  keyboard.console.delay_until(Milliseconds(100));
  EXPECT_EQ(keyboard.console.now(), Milliseconds(300));
}

TEST(Exit, EndsTheProgramWithTheStatus) {
  Keyboard keyboard("");
  try {
    keyboard.console.exit(0);
    ADD_FAILURE() << "exit returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
    EXPECT_FALSE(exit.input_ended);
  }
}

}  // namespace
}  // namespace addressbook
