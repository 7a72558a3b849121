/*
 * Checks the paced display of the introduction text, which menu key 0 starts and a key press ends.
 * Most tests write a small file, run a whole session on it, then compare the screen and the
 * virtual clock with 100 ms for each character shown. The tests on the second fixture call the
 * viewer directly with a console of their own, because the menu would clear the echoed key. Its
 * display records a frame whenever the screen is presented, which brings the order of drawing and
 * waiting to light.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/intro_viewer.h"
#include "console/backend/key_decoder.h"
#include "console/clock.h"
#include "console/console.h"
#include "console/program_exit.h"
#include "tests/support/session.h"
#include "tests/support/string_keys.h"

namespace addressbook::testing {
namespace {

// Session times are measured from this point, so a test adds just the time the text takes.
constexpr Milliseconds kAtMenu{2000};  // the welcome has passed

// A folder of its own for each test, holding the introduction file it writes.
class IntroViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder is named after the test alone, without the fixture, so tests of both fixtures
    // need different names if they run at the same time.
    folder_ =
        std::filesystem::path(::testing::TempDir()) / (std::string("intro_viewer_") + test->name());
    // Clears what an interrupted earlier run may have left, so that a file meant to be missing is
    // missing.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Gives the path without creating the file; it exists once write_file() has run.
  std::filesystem::path file() const { return folder_ / "introd.txt"; }
  void write_file(std::string_view bytes) const {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before a
    // session reads them. Binary mode keeps the line ends as given.
    std::ofstream(file(), std::ios::binary) << bytes;
  }
  SessionOptions with_file(std::string_view bytes) const {
    write_file(bytes);
    return SessionOptions{file()};
  }
  SessionOptions without_file() const { return SessionOptions{folder_ / "missing.txt"}; }

  static void expect_blank_screen(const Session& session) {
    for (int row = 1; row <= kRows; ++row) {
      EXPECT_EQ(session.row_text(row), "") << "row " << row;
    }
    EXPECT_EQ(session.attribute_at({1, 1}), kNormalAttribute);
    EXPECT_EQ(session.attribute_at({80, 25}), kNormalAttribute);
  }
  static void expect_menu(const Session& session) {
    EXPECT_EQ(session.row_text(4), "[0] -- Introduction");
    EXPECT_EQ(session.row_text(14), "Select an option :");
    // The prompt has 18 characters and two blanks behind it, which puts the cursor in column 21.
    EXPECT_EQ(session.cursor(), (Position{21, 14}));
  }

 private:
  std::filesystem::path folder_;
};

TEST_F(IntroViewer, MissingFileLeavesTheScreenBlankAndTheMenuFollowsTheKey) {
  Session session(without_file());
  session.press("0");
  expect_blank_screen(session);
  EXPECT_EQ(session.cursor(), (Position{1, 1}));
  // The clock has not moved, so a missing file costs no time before the key wait.
  EXPECT_EQ(session.clock_ms(), kAtMenu);
  session.press("k");
  expect_menu(session);
}

TEST_F(IntroViewer, EmptyFileShowsNothingAndWaitsAtOnce) {
  Session session(with_file(""));
  session.press("0");
  expect_blank_screen(session);
  EXPECT_EQ(session.cursor(), (Position{1, 1}));
  EXPECT_EQ(session.clock_ms(), kAtMenu);
}

TEST_F(IntroViewer, TwoLettersAndALineEndTakeThreeHundredMilliseconds) {
  Session session(with_file("ab\r\n"));
  session.press("0");
  EXPECT_EQ(session.row_text(1), "ab");
  EXPECT_EQ(session.row_text(2), "");
  // The letters and the line feed take 100 ms each; the carriage return takes none.
  EXPECT_EQ(session.clock_ms(), kAtMenu + Milliseconds(300));
  EXPECT_EQ(session.cursor(), (Position{1, 2}));  // where the key will be echoed
  // Standard output into cells cleared in the normal colours.
  EXPECT_EQ(session.attribute_at({1, 1}), kNormalAttribute);
  EXPECT_EQ(session.attribute_at({2, 1}), kNormalAttribute);
  session.press("k");
  expect_menu(session);
  EXPECT_EQ(session.clock_ms(), kAtMenu + Milliseconds(300));
}

TEST_F(IntroViewer, NothingBehindTheEndOfFileCharacterIsShown) {
  // The literal is split because a hex escape runs on over hex digits: c and d would otherwise
  // become part of \x1A.
  constexpr std::string_view kText =
      "ab\x1A"
      "cd\r\nef";
  Session session(with_file(kText));
  session.press("0");
  EXPECT_EQ(session.row_text(1), "ab");
  EXPECT_EQ(session.row_text(2), "");
  EXPECT_EQ(session.clock_ms(), kAtMenu + Milliseconds(200));
}

TEST_F(IntroViewer, CarriageReturnsAreDroppedAndTakeNoTime) {
  Session session(with_file("a\rb\r\r\nc"));
  session.press("0");
  EXPECT_EQ(session.row_text(1), "ab");
  EXPECT_EQ(session.row_text(2), "c");
  // Four characters count: a, b, the line feed and c.
  EXPECT_EQ(session.clock_ms(), kAtMenu + Milliseconds(400));
}

TEST_F(IntroViewer, TextFollowsTheRulesOfStandardOutput) {
  Session session(with_file("a\tb\r\n" + std::string(81, 'x')));
  session.press("0");
  EXPECT_EQ(session.row_text(1), "a       b");
  EXPECT_EQ(session.row_text(2), std::string(80, 'x'));
  EXPECT_EQ(session.row_text(3), "x");
  EXPECT_EQ(session.cursor(), (Position{2, 3}));
  // The first line counts as four characters, since the tab takes one pause however many columns
  // it spans. The 81 x's bring the sum to 8500 ms.
  EXPECT_EQ(session.clock_ms(), kAtMenu + Milliseconds(100 * (4 + 81)));
}

TEST_F(IntroViewer, TextBelowRowTwentyFiveScrollsTheScreen) {
  std::string text;
  for (char line = 'A'; line <= 'Z'; ++line) {
    text += std::string(1, line) + "\r\n";
  }
  Session session(with_file(text));
  session.press("0");
  // The cursor reaches row 25 after 24 line ends, so those of Y and Z each scroll the screen by
  // one row and push out A and B.
  EXPECT_EQ(session.row_text(1), "C");  // 26 line ends on 25 rows: two rows went up
  EXPECT_EQ(session.row_text(24), "Z");
  EXPECT_EQ(session.row_text(25), "");
  EXPECT_EQ(session.attribute_at({1, 25}), kNormalAttribute);
  EXPECT_EQ(session.cursor(), (Position{1, 25}));
  EXPECT_EQ(session.clock_ms(), kAtMenu + Milliseconds(100 * 2 * 26));
}

TEST_F(IntroViewer, KeyPressedDuringTheDisplayEndsTheFinalWaitOnly) {
  Session session(with_file("ab\r\n"));
  // Both keys are sent at once, and the time below shows that the waiting k does not cut the text
  // short.
  session.press("0k");  // the k waits in the queue while the text is shown
  expect_menu(session);
  EXPECT_EQ(session.clock_ms(), kAtMenu + Milliseconds(300));
}

TEST_F(IntroViewer, FunctionKeyAtTheFinalWaitLeavesItsScanCodeForTheMenu) {
  Session session(with_file("ab\r\n"));
  session.press("0");
  // A function key is read as two codes: the first ends the viewer's wait and the second is still
  // queued when the menu asks for a choice.
  session.press_scan_code(kScanF1);
  // The second code is no menu choice, so the menu answers it with its message.
  EXPECT_EQ(session.row_text(14), "Select an option :  Error : Select an option between 1 and 8");
  // This key just dismisses the message; it is not taken as menu choice 1.
  session.press("1");
  expect_menu(session);
}

TEST_F(IntroViewer, EachTimeTheFileIsShownFromItsBeginning) {
  Session session(with_file("ab"));
  // The first k ends the first showing. Two showings of two letters take 2 * 200 = 400 ms, and the
  // cursor in column 3 shows that the second began on a cleared screen.
  session.press("0k0");
  EXPECT_EQ(session.row_text(1), "ab");
  EXPECT_EQ(session.cursor(), (Position{3, 1}));
  EXPECT_EQ(session.clock_ms(), kAtMenu + Milliseconds(400));
}

// Keeps what the user saw at each wait: the time and row 1.
class PacedDisplay final : public Display {
 public:
  explicit PacedDisplay(const Clock& clock) : clock_(clock) {}
  void present(const ScreenModel& screen) override {
    std::string row;
    for (int column = 1; column <= kColumns; ++column) {
      row.push_back(static_cast<char>(screen.cell(Position{column, 1}).character));
    }
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased as
    // it should be.
    row.erase(row.find_last_not_of(' ') + 1);
    shown.push_back(std::to_string(clock_.now().count()) + " ms: " + row);
  }
  void bell() override {}
  std::vector<std::string> shown;

 private:
  // Held by reference, so the clock must outlive the display; the fixture below declares its clock
  // first for that reason.
  const Clock& clock_;
};

// The viewer on its own, so the screen it leaves behind can be seen before the menu clears it.
class IntroViewerAlone : public IntroViewer {
 protected:
  void show(std::string_view keys, const std::filesystem::path& path) {
    StringKeys key_source{std::string(keys)};
    Console console(display_, key_source, clock_);
    // Yellow on blue is set beforehand so that the tests can tell whether the viewer itself goes
    // back to the normal colours.
    console.textbackground(1);
    console.textcolor(kColourYellow);
    show_introduction(console, path);
    // The console ends with this function, so its screen is kept in the fixture for the checks.
    screen_ = console.screen();
  }
  VirtualClock clock_;
  PacedDisplay display_{clock_};
  ScreenModel screen_;
};

TEST_F(IntroViewerAlone, KeyIsEchoedAtTheTopLeftWhenTheFileIsMissing) {
  // Nothing has written the file in this test, so file() names a missing one.
  show("k", file());
  EXPECT_EQ(screen_.cell(Position{1, 1}), (Cell{'k', kNormalAttribute}));
  EXPECT_EQ(screen_.cursor(), (Position{2, 1}));
}

TEST_F(IntroViewerAlone, KeyIsEchoedBehindTheTextInTheNormalColours) {
  write_file("ab\r\n");
  show("k", file());
  EXPECT_EQ(screen_.cell(Position{1, 2}), (Cell{'k', kNormalAttribute}));
  EXPECT_EQ(screen_.cell(Position{2, 1}), (Cell{'b', kNormalAttribute}));
}

TEST_F(IntroViewerAlone, EachCharacterIsShownBeforeItsHundredMilliseconds) {
  write_file("abc");
  show("k", file());
  // Each letter is presented before its pause, and the last frame belongs to the key wait, so
  // three letters give four frames.
  const std::vector<std::string> expected = {"0 ms: a", "100 ms: ab", "200 ms: abc", "300 ms: abc"};
  EXPECT_EQ(display_.shown, expected);
}

}  // namespace
}  // namespace addressbook::testing
