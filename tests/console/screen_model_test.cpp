#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "console/attribute.h"
#include "console/clock.h"
#include "console/console.h"
#include "tests/support/screen_text.h"
#include "tests/support/session.h"
#include "tests/support/string_keys.h"

namespace addressbook {

namespace {

using testing::row_text;

std::string text_of(Position position) {
  return '(' + std::to_string(position.column) + ", " + std::to_string(position.row) + ')';
}

constexpr Attribute kErrorAttribute = 0x90;  // black, blinking, on blue
constexpr Attribute kBlackOnRed = 0x40;
constexpr Attribute kWhiteOnGreen = 0x2F;

void write_painted(ScreenModel& screen, std::string_view text, Attribute attribute) {
  for (const char character : text) {
    screen.write_painted(static_cast<std::uint8_t>(character), attribute);
  }
}

void write_keeping_colours(ScreenModel& screen, std::string_view text, Attribute blank) {
  for (const char character : text) {
    screen.write_keeping_colours(static_cast<std::uint8_t>(character), blank);
  }
}

bool row_is_blank_in(const ScreenModel& screen, int row, Attribute attribute) {
  for (int column = 1; column <= kColumns; ++column) {
    if (screen.cell(Position{column, row}) != Cell{' ', attribute}) {
      return false;
    }
  }
  return true;
}

// A screen cleared in the normal colours with the cursor placed.
ScreenModel screen_at(Position cursor, Attribute cleared_in = kNormalAttribute) {
  ScreenModel screen;
  screen.clear(cleared_in);
  screen.move_cursor(cursor);
  return screen;
}

struct ControlCase {
  std::uint8_t code;
  Position cursor_after;  // starting from (10, 5)
  bool bell;
  bool written;  // the code landed in the cell at (10, 5) as a glyph
};

void expect_control_case(const ScreenModel& screen, ScreenModel::Sound sound, const ControlCase& c,
                         Attribute written_attribute) {
  const std::string label = "code " + std::to_string(c.code);
  EXPECT_EQ(screen.cursor(), c.cursor_after) << label;
  EXPECT_EQ(sound == ScreenModel::Sound::bell, c.bell) << label;
  const Cell& start = screen.cell(Position{10, 5});
  if (c.written) {
    EXPECT_EQ(start, (Cell{c.code, written_attribute})) << label;
  } else {
    EXPECT_EQ(start, (Cell{'x', kNormalAttribute})) << label << ": nothing is erased";
  }
  EXPECT_EQ(screen.cell(Position{9, 5}), (Cell{'w', kNormalAttribute})) << label;
}

// Cells (9, 5) and (10, 5) hold "wx" in the normal colours; the cursor is on the x.
ScreenModel screen_before_control() {
  ScreenModel screen = screen_at(Position{9, 5});
  write_keeping_colours(screen, "wx", kNormalAttribute);
  screen.move_cursor(Position{10, 5});
  return screen;
}

constexpr ControlCase kConsoleOutputControls[] = {
    {7, {10, 5}, true, false},  {8, {9, 5}, false, false},   {10, {10, 6}, false, false},
    {13, {1, 5}, false, false}, {9, {11, 5}, false, true},   {11, {11, 5}, false, true},
    {12, {11, 5}, false, true}, {0, {11, 5}, false, true},   {27, {11, 5}, false, true},
    {1, {11, 5}, false, true},  {255, {11, 5}, false, true}, {'A', {11, 5}, false, true},
};

TEST(ConsoleOutput, OnlyBellBackspaceLineFeedAndCarriageReturnAreControls) {
  for (const ControlCase& c : kConsoleOutputControls) {
    ScreenModel screen = screen_before_control();
    const ScreenModel::Sound sound = screen.write_painted(c.code, kWhiteOnGreen);
    expect_control_case(screen, sound, c, kWhiteOnGreen);
  }
}

constexpr ControlCase kStandardOutputControls[] = {
    {7, {10, 5}, true, false},  {8, {9, 5}, false, false},   {10, {1, 6}, false, false},
    {13, {1, 5}, false, false}, {11, {11, 5}, false, true},  {12, {11, 5}, false, true},
    {1, {11, 5}, false, true},  {255, {11, 5}, false, true}, {'A', {11, 5}, false, true},
};

TEST(StandardOutput, LineFeedStartsNextRowOtherCodesActAsInConsoleOutput) {
  for (const ControlCase& c : kStandardOutputControls) {
    ScreenModel screen = screen_before_control();
    const ScreenModel::Sound sound = screen.write_keeping_colours(c.code, kWhiteOnGreen);
    // Standard output keeps the colours of the cell it writes into.
    expect_control_case(screen, sound, c, kNormalAttribute);
  }
}

TEST(Backspace, StopsAtColumnOneInBothKinds) {
  ScreenModel screen = screen_at(Position{1, 7});
  screen.write_painted(kBackspace, kNormalAttribute);
  EXPECT_EQ(screen.cursor(), (Position{1, 7}));
  screen.write_keeping_colours(kBackspace, kNormalAttribute);
  EXPECT_EQ(screen.cursor(), (Position{1, 7}));
}

TEST(ConsoleOutput, PaintsEveryCharacterInTheGivenAttribute) {
  ScreenModel screen = screen_at(Position{3, 2}, kErrorAttribute);
  write_painted(screen, "Hi", kNormalAttribute);
  EXPECT_EQ(screen.cell(Position{3, 2}), (Cell{'H', kNormalAttribute}));
  EXPECT_EQ(screen.cell(Position{4, 2}), (Cell{'i', kNormalAttribute}));
  EXPECT_EQ(screen.cell(Position{5, 2}), (Cell{' ', kErrorAttribute}));
  EXPECT_EQ(screen.cursor(), (Position{5, 2}));
}

TEST(StandardOutput, KeepsTheColoursOfTheCellsItWritesInto) {
  ScreenModel screen = screen_at(Position{1, 14});
  write_painted(screen, "Error", kErrorAttribute);
  screen.move_cursor(Position{1, 14});
  write_keeping_colours(screen, "Saved  ", kWhiteOnGreen);
  EXPECT_EQ(row_text(screen, 14), "Saved");
  EXPECT_EQ(screen.cell(Position{1, 14}).attribute, kErrorAttribute);
  EXPECT_EQ(screen.cell(Position{5, 14}).attribute, kErrorAttribute);
  EXPECT_EQ(screen.cell(Position{6, 14}).attribute, kNormalAttribute);
}

struct TabCase {
  int from_column;
  Position cursor_after;  // on row 5
};

constexpr TabCase kTabStops[] = {
    {1, {9, 5}},   {2, {9, 5}},   {8, {9, 5}},  {9, {17, 5}},
    {16, {17, 5}}, {72, {73, 5}}, {73, {1, 6}}, {80, {1, 6}},
};

TEST(StandardOutput, TabAdvancesToTheNextStopEveryEightColumns) {
  for (const TabCase& c : kTabStops) {
    ScreenModel screen = screen_at(Position{1, 5}, kErrorAttribute);
    write_keeping_colours(screen, std::string(kColumns, 'x'), kNormalAttribute);
    screen.move_cursor(Position{c.from_column, 5});
    screen.write_keeping_colours(kTab, kNormalAttribute);
    EXPECT_EQ(screen.cursor(), c.cursor_after) << "tab from column " << c.from_column;
    // The columns passed over become blanks that keep their colours.
    const int last_passed = c.cursor_after.row == 5 ? c.cursor_after.column - 1 : kColumns;
    for (int column = c.from_column; column <= last_passed; ++column) {
      EXPECT_EQ(screen.cell(Position{column, 5}), (Cell{' ', kErrorAttribute}))
          << "tab from column " << c.from_column << ", column " << column;
    }
    if (c.cursor_after.row == 5) {
      EXPECT_EQ(screen.cell(c.cursor_after).character, 'x') << "tab from " << c.from_column;
    }
  }
}

TEST(ConsoleOutput, TabIsOneGlyph) {
  ScreenModel screen = screen_at(Position{1, 5});
  write_painted(screen, "a\tb", kErrorAttribute);
  EXPECT_EQ(screen.cell(Position{2, 5}), (Cell{kTab, kErrorAttribute}));
  EXPECT_EQ(screen.cell(Position{3, 5}).character, 'b');
  EXPECT_EQ(screen.cursor(), (Position{4, 5}));
}

TEST(Wrapping, TextContinuesAtColumnOneOfTheNextRowInBothKinds) {
  for (const bool painted : {true, false}) {
    ScreenModel screen = screen_at(Position{79, 3});
    if (painted) {
      write_painted(screen, "ab", kErrorAttribute);
    } else {
      write_keeping_colours(screen, "ab", kErrorAttribute);
    }
    // Filling column 80 moves the cursor on at once.
    EXPECT_EQ(screen.cursor(), (Position{1, 4})) << (painted ? "console" : "standard");
    screen.write_painted('c', kErrorAttribute);
    EXPECT_EQ(screen.cell(Position{1, 4}).character, 'c');
    EXPECT_EQ(screen.cell(Position{80, 3}).character, 'b');
  }
}

// Rows 1 to 25 hold their own row number's letter, A to Y, in column 1.
ScreenModel lettered_screen() {
  ScreenModel screen = screen_at(Position{1, 1});
  for (int row = 1; row <= kRows; ++row) {
    screen.move_cursor(Position{1, row});
    screen.write_keeping_colours(static_cast<std::uint8_t>('A' + row - 1), kNormalAttribute);
  }
  return screen;
}

void expect_scrolled_once(const ScreenModel& screen, Attribute new_row_attribute) {
  EXPECT_EQ(row_text(screen, 1), "B");
  EXPECT_EQ(row_text(screen, 23), "X");
  EXPECT_TRUE(row_is_blank_in(screen, kRows, new_row_attribute));
  EXPECT_EQ(screen.scrolls(), 1U);
}

TEST(Scrolling, ConsoleOutputFillingColumn80OfRow25ScrollsOneRow) {
  ScreenModel screen = lettered_screen();
  screen.move_cursor(Position{80, kRows});
  screen.write_painted('z', kWhiteOnGreen);
  expect_scrolled_once(screen, kWhiteOnGreen);
  EXPECT_EQ(row_text(screen, 24), "Y" + std::string(78, ' ') + "z");
  EXPECT_EQ(screen.cursor(), (Position{1, kRows}));
}

TEST(Scrolling, ConsoleOutputLineFeedOnRowTwentyFiveKeepsTheColumn) {
  ScreenModel screen = lettered_screen();
  screen.move_cursor(Position{30, kRows});
  screen.write_painted(kLineFeed, kWhiteOnGreen);
  expect_scrolled_once(screen, kWhiteOnGreen);
  EXPECT_EQ(row_text(screen, 24), "Y");
  EXPECT_EQ(screen.cursor(), (Position{30, kRows}));
}

TEST(Scrolling, StandardOutputLineFeedOnRow25StartsABlankBottomRow) {
  ScreenModel screen = lettered_screen();
  screen.move_cursor(Position{30, kRows});
  screen.write_keeping_colours(kLineFeed, kNormalAttribute);
  expect_scrolled_once(screen, kNormalAttribute);
  EXPECT_EQ(screen.cursor(), (Position{1, kRows}));
}

TEST(Scrolling, StandardOutputPastColumnEightyOfRowTwentyFiveScrolls) {
  ScreenModel screen = lettered_screen();
  screen.move_cursor(Position{80, kRows});
  write_keeping_colours(screen, "yz", kNormalAttribute);
  EXPECT_EQ(row_text(screen, 1), "B");
  EXPECT_EQ(screen.cell(Position{80, 24}).character, 'y');
  EXPECT_EQ(row_text(screen, kRows), "z");
  EXPECT_EQ(screen.cursor(), (Position{2, kRows}));
}

TEST(Scrolling, LineFeedAboveTheBottomRowDoesNotScroll) {
  for (const bool painted : {true, false}) {
    ScreenModel screen = lettered_screen();
    screen.move_cursor(Position{5, 24});
    if (painted) {
      screen.write_painted(kLineFeed, kNormalAttribute);
    } else {
      screen.write_keeping_colours(kLineFeed, kNormalAttribute);
    }
    EXPECT_EQ(row_text(screen, 1), "A") << (painted ? "console" : "standard");
    EXPECT_EQ(screen.cursor().row, kRows);
    EXPECT_EQ(screen.scrolls(), 0U);
  }
}

TEST(MoveCursor, PositionsOutsideTheScreenLeaveTheCursorWhereItWas) {
  constexpr Position kOutside[] = {{0, 5},   {81, 1}, {1, 26},  {1, 0},
                                   {-1, -1}, {0, 0},  {81, 26}, {100000, 3}};
  for (const Position outside : kOutside) {
    ScreenModel screen = screen_at(Position{7, 3});
    screen.move_cursor(outside);
    EXPECT_EQ(screen.cursor(), (Position{7, 3})) << text_of(outside);
    screen.write_painted('q', kNormalAttribute);
    EXPECT_EQ(screen.cell(Position{7, 3}).character, 'q') << text_of(outside);
  }
}

TEST(MoveCursor, TheFourCornersAreOnTheScreen) {
  for (const Position corner :
       {Position{1, 1}, Position{80, 1}, Position{1, 25}, Position{80, 25}}) {
    ScreenModel screen = screen_at(Position{7, 3});
    screen.move_cursor(corner);
    EXPECT_EQ(screen.cursor(), corner);
  }
}

TEST(Clear, FillsEveryCellWithBlanksInTheAttributeAndHomesTheCursor) {
  ScreenModel screen = lettered_screen();
  screen.move_cursor(Position{40, 20});
  screen.clear(kBlackOnRed);
  for (int row = 1; row <= kRows; ++row) {
    EXPECT_TRUE(row_is_blank_in(screen, row, kBlackOnRed)) << "row " << row;
  }
  EXPECT_EQ(screen.cursor(), (Position{1, 1}));
}

struct AttributeCase {
  Attribute before;
  int colour;
  Attribute after;
};

constexpr AttributeCase kTextColours[] = {
    {0x1E, 14, 0x1E},   {0x1E, 128, 0x90},  {0x90, 14, 0x1E},    {0x17, 0, 0x10},
    {0x4E, 0x7F, 0x4F}, {0x1E, 0x8E, 0x9E}, {0x07, 0x10E, 0x0E}, {0x70, 15, 0x7F},
};

TEST(TextColour, SetsForegroundFromBitsZeroToThreeAndBlinkFromBitSeven) {
  for (const AttributeCase& c : kTextColours) {
    EXPECT_EQ(with_text_colour(c.before, c.colour), c.after)
        << "textcolor(" << c.colour << ") on " << int{c.before};
  }
}

constexpr AttributeCase kTextBackgrounds[] = {
    {0x0E, 1, 0x1E},    {0x9E, 1, 0x9E}, {0x1E, 4, 0x4E},    {0x07, 9, 0x17},
    {0x90, 0x0F, 0xF0}, {0x7F, 0, 0x0F}, {0x8A, 0xF2, 0xAA},
};

TEST(TextBackground, SetsBackgroundFromBitsZeroToTwoOnly) {
  for (const AttributeCase& c : kTextBackgrounds) {
    EXPECT_EQ(with_text_background(c.before, c.colour), c.after)
        << "textbackground(" << c.colour << ") on " << int{c.before};
  }
}

TEST(Attribute, SplitsIntoForegroundBackgroundAndBlink) {
  EXPECT_EQ(foreground_of(0x9E), 14);
  EXPECT_EQ(background_of(0x9E), 1);
  EXPECT_TRUE(blinks(0x9E));
  EXPECT_EQ(foreground_of(kNormalAttribute), kColourYellow);
  EXPECT_FALSE(blinks(kNormalAttribute));
  EXPECT_EQ(background_of(0x70), 7);
}

// The console operations on the screen, with no keys and nobody watching.
class ConsoleScreen : public ::testing::Test {
 protected:
  testing::HeadlessDisplay display_;
  testing::StringKeys keys_{""};
  VirtualClock clock_;
  Console console_{display_, keys_, clock_};

  void set_normal_colours() {
    console_.textbackground(1);
    console_.textcolor(kColourYellow);
  }
  const Cell& cell(int column, int row) const {
    return console_.screen().cell(Position{column, row});
  }
};

TEST_F(ConsoleScreen, StartsInLightGreyOnBlack) {
  EXPECT_EQ(console_.attribute(), kStartupAttribute);
  console_.clrscr();
  EXPECT_EQ(cell(80, 25), (Cell{' ', kStartupAttribute}));
}

TEST_F(ConsoleScreen, ClrscrWithRedBackgroundBlackTextGivesBlackOnRedBlanks) {
  console_.textbackground(4);
  console_.textcolor(0);
  console_.clrscr();
  EXPECT_EQ(console_.attribute(), kBlackOnRed);
  EXPECT_EQ(cell(1, 1), (Cell{' ', kBlackOnRed}));
  EXPECT_EQ(cell(80, 25), (Cell{' ', kBlackOnRed}));
  EXPECT_EQ(console_.screen().cursor(), (Position{1, 1}));
}

TEST_F(ConsoleScreen, GotoxyOffTheScreenLeavesTheNextTextAtTheOldPosition) {
  set_normal_colours();
  console_.clrscr();
  console_.gotoxy(10, 6);
  console_.gotoxy(0, 5);
  console_.gotoxy(81, 1);
  console_.gotoxy(1, 26);
  console_.cprintf("ok");
  EXPECT_EQ(cell(10, 6).character, 'o');
  EXPECT_EQ(cell(11, 6).character, 'k');
}

TEST_F(ConsoleScreen, ConsoleLineFeedsKeepTheColumn) {
  set_normal_colours();
  console_.clrscr();
  console_.gotoxy(21, 14);
  console_.cprintf("\n\n deleted %d ", 3);
  EXPECT_EQ(cell(21, 16), (Cell{' ', kNormalAttribute}));
  EXPECT_EQ(cell(22, 16).character, 'd');
  EXPECT_EQ(console_.screen().cursor(), (Position{32, 16}));
}

TEST_F(ConsoleScreen, ErrorColourBlinksBlackOnBlueUntilTextcolourFourteen) {
  set_normal_colours();
  console_.clrscr();
  console_.textcolor(kColourBlackBlinking);
  console_.cprintf("Error");
  console_.textcolor(kColourYellow);
  console_.cprintf("!");
  EXPECT_EQ(cell(1, 1).attribute, kErrorAttribute);
  EXPECT_EQ(cell(5, 1).attribute, kErrorAttribute);
  EXPECT_EQ(cell(6, 1).attribute, kNormalAttribute);
}

TEST_F(ConsoleScreen, PrintfOverAnErrorMessageShowsInTheErrorColour) {
  set_normal_colours();
  console_.clrscr();
  console_.textcolor(kColourBlackBlinking);
  console_.cprintf("Error : none");
  console_.textcolor(kColourYellow);
  console_.gotoxy(1, 1);
  console_.printf("Saved");
  console_.gotoxy(1, 2);
  console_.printf("Fresh");
  EXPECT_EQ(cell(1, 1), (Cell{'S', kErrorAttribute}));
  EXPECT_EQ(cell(1, 2), (Cell{'F', kNormalAttribute}));
}

TEST_F(ConsoleScreen, ErrorStreamWritesAsStandardOutput) {
  set_normal_colours();
  console_.clrscr();
  console_.textcolor(kColourBlackBlinking);
  console_.gotoxy(1, 3);
  console_.write_error(Console::Output::error_stream, "a\tb\nc");
  EXPECT_EQ(cell(1, 3), (Cell{'a', kNormalAttribute}));
  EXPECT_EQ(cell(9, 3), (Cell{'b', kNormalAttribute}));
  EXPECT_EQ(cell(1, 4), (Cell{'c', kNormalAttribute}));
}

TEST_F(ConsoleScreen, BellInOutputSoundsWithoutMovingTheCursor) {
  console_.clrscr();
  console_.cprintf("a\a");
  console_.printf("\a");
  EXPECT_EQ(display_.bells, 2);
  EXPECT_EQ(console_.screen().cursor(), (Position{2, 1}));
}

TEST_F(ConsoleScreen, FormatsNumbersAsPrintfDoes) {
  console_.clrscr();
  console_.printf("%3d|%ld|%s|%c", 7, static_cast<long>(-2147483647 - 1), "x", 'y');
  EXPECT_EQ(row_text(console_.screen(), 1), "  7|-2147483648|x|y");
}

}  // namespace
}  // namespace addressbook
