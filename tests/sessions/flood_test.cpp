// Pastes and floods: far more keys than any prompt takes are handled without harm, and the
// program answers the next key as usual.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/session.h"

namespace addressbook::testing {
namespace {

constexpr std::size_t kMebibyte = 1 << 20;

TEST(Flood, MebibytePasteIntoAPromptKeepsTheFirst79Characters) {
  Session session;
  session.press("1");
  session.press(std::string(kMebibyte, 'a'));
  EXPECT_GT(session.bells(), 0);
  // "Enter Name : " and 79 characters run over two rows; nothing more was taken.
  EXPECT_EQ(session.row_text(6), "Enter Name : " + std::string(67, 'a'));
  EXPECT_EQ(session.row_text(7), std::string(12, 'a'));
  EXPECT_EQ(session.cursor(), (Position{13, 7}));
  session.press_enter();
  EXPECT_EQ(session.row_text(8), "Enter Address :");
  session.press_enter();  // an empty address quits; nothing was stored
  EXPECT_EQ(session.row_text(25), "You Chose To Quit");
  EXPECT_EQ(session.table().add_count, 0);
  session.press("k");
  EXPECT_EQ(session.row_text(4), "[0] -- Introduction");
}

TEST(Flood, PasteOfManyLinesFillsTheTableAndTheRestGoesToTheMenu) {
  Session session;
  session.press("1");
  std::string lines;
  for (int entry = 0; entry < 120; ++entry) lines += "Ann\rHill\r5551234\r";
  session.press(lines);
  // Row 99 filled ends the dialog; the rest of the paste reached the menu as keys.
  EXPECT_EQ(session.table().add_count, kMaxEntries);
  EXPECT_EQ(entries_of(session.table()).back(), (EntryRow{"Ann", "Hill", 5551234}));
  session.press("1");  // the table is full: back to the menu at once
  EXPECT_EQ(session.table().add_count, kMaxEntries);
}

TEST(Flood, HundredThousandKeysAtTheMenuLeaveItAnswering) {
  Session session;
  session.press(std::string(100000, 'x'));  // each second key dismisses the message
  EXPECT_EQ(session.row_text(14), "Select an option :");
  session.press("6");
  EXPECT_EQ(session.row_text(1), ">>Sort All Entries<<");
}

}  // namespace
}  // namespace addressbook::testing
