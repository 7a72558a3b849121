#include <gtest/gtest.h>

#include "console/backend/key_decoder.h"
#include "tests/support/session.h"

namespace addressbook::testing {
namespace {

constexpr Attribute kBlinkingBlackOnBlue = 0x90;

TEST(StartUp, MenuAppearsAfterWelcomeInNormalColours) {
  Session session;
  EXPECT_EQ(session.clock_ms(), Milliseconds(2000));
  const char* const expected_rows[] = {
      "[0] -- Introduction", "[1] -- Add Entry",      "[2] -- Delete Entry",
      "[3] -- Find Name",    "[4] -- Find Phone No.", "[5] -- List All Entries",
      "[6] -- Sort Entries", "[7] -- Load Database",  "[8] -- Exit"};
  for (int row = 4; row <= 12; ++row) EXPECT_EQ(session.row_text(row), expected_rows[row - 4]);
  EXPECT_EQ(session.row_text(14), "Select an option :");
  EXPECT_EQ(session.row_text(25), "Please Select an option between 1 and 8,");
  for (const int row : {1, 2, 3, 13, 15, 24}) EXPECT_EQ(session.row_text(row), "") << row;
  EXPECT_EQ(session.attribute_at({1, 4}), kNormalAttribute);
  EXPECT_EQ(session.attribute_at({80, 25}), kNormalAttribute);
  EXPECT_EQ(session.cursor(), (Position{21, 14}));
}

TEST(MainMenu, KeysOutsideTheMenuShowTheBlinkingError) {
  for (const char* key : {"x", "9", "\r", "\n", "\x1b", " ", "\b"}) {
    Session session;
    session.press(key);
    EXPECT_EQ(session.row_text(14), "Select an option :  Error : Select an option between 1 and 8")
        << "key code " << int(key[0]);
    EXPECT_EQ(session.attribute_at({21, 14}), kBlinkingBlackOnBlue);
    EXPECT_EQ(session.attribute_at({60, 14}), kBlinkingBlackOnBlue);
    EXPECT_EQ(session.attribute_at({61, 14}), kNormalAttribute);
    EXPECT_EQ(session.cursor(), (Position{61, 14}));
    // The key that dismisses the message is no menu choice.
    session.press("1");
    EXPECT_EQ(session.row_text(14), "Select an option :");
    EXPECT_EQ(session.row_text(4), "[0] -- Introduction");
  }
}

TEST(MainMenu, CursorKeySecondCodeDismissesTheMessageAtOnce) {
  Session session;
  session.press_scan_code(kScanCursorUp);
  EXPECT_EQ(session.row_text(14), "Select an option :");
  EXPECT_EQ(session.cursor(), (Position{21, 14}));
}

// An unknown sequence, a character outside the code page, a broken byte: no command runs,
// the message shows once, and the next key only dismisses it.
TEST(MainMenu, KeyWithoutCodeShowsTheMessageOnceAndChangesNothing) {
  Session session;
  fill_table(session.table(), {{"Ann", "Hill", 5551234}});
  session.press_key_without_code();
  EXPECT_EQ(session.row_text(14), "Select an option :  Error : Select an option between 1 and 8");
  session.press("6");
  EXPECT_EQ(session.row_text(14), "Select an option :");
  EXPECT_EQ(session.row_text(4), "[0] -- Introduction");
  EXPECT_EQ(entries_of(session.table()), (std::vector<EntryRow>{{"Ann", "Hill", 5551234}}));
}

TEST(MainMenu, KeyPressedDuringWelcomeIsTheFirstChoice) {
  Session session;  // the welcome has passed: keys given now were waiting in the queue
  session.press("x");
  EXPECT_EQ(session.clock_ms(), Milliseconds(2000));
  EXPECT_NE(session.row_text(14).find("Error"), std::string::npos);
}

}  // namespace
}  // namespace addressbook::testing
