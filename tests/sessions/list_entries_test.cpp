#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/session.h"

namespace addressbook::testing {
namespace {

constexpr Attribute kBlinkingBlackOnBlue = 0x90;

std::vector<EntryRow> numbered_entries(int count) {
  std::vector<EntryRow> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int number = 0; number < count; ++number) {
    rows.push_back({"Name" + std::to_string(number), "Street" + std::to_string(number), number});
  }
  return rows;
}

TEST(ListAllEntries, ShowsOneEntryPerKeyThenSuccess) {
  Session session;
  fill_table(session.table(), {{"Alpha", "Harbour", 815}, {"Beta", "Mill", -1}});
  session.press("5");
  EXPECT_EQ(session.row_text(1), ">>List All<<");
  EXPECT_EQ(session.row_text(6), "0Name  [  1] : Alpha");
  EXPECT_EQ(session.row_text(7), "Address : Harbour");
  EXPECT_EQ(session.row_text(8), "Phone : 815");
  EXPECT_EQ(session.row_text(10), "");
  EXPECT_EQ(session.cursor(), (Position{1, 10}));

  session.press("x");
  EXPECT_EQ(session.row_text(10), "1Name  [  2] : Beta");
  EXPECT_EQ(session.row_text(11), "Address : Mill");
  EXPECT_EQ(session.row_text(12), "Phone : -1");
  EXPECT_EQ(session.row_text(14), "");
  EXPECT_EQ(session.cursor(), (Position{1, 14}));
  for (const int row : {2, 3, 4, 5, 9, 13}) {
    EXPECT_EQ(session.row_text(row), "") << row;
  }

  session.press("x");
  EXPECT_EQ(session.row_text(14), "List Successful");
  EXPECT_EQ(session.attribute_at({1, 14}), kNormalAttribute);
  EXPECT_EQ(session.cursor(), (Position{16, 14}));

  session.press("x");
  EXPECT_EQ(session.row_text(4), "[0] -- Introduction");
}

TEST(ListAllEntries, EmptyTableShowsTheBlinkingErrorAtRowSix) {
  Session session;
  session.press("5");
  EXPECT_EQ(session.row_text(1), ">>List All<<");
  EXPECT_EQ(session.row_text(6), "Empty List");
  EXPECT_EQ(session.attribute_at({1, 6}), kBlinkingBlackOnBlue);
  EXPECT_EQ(session.attribute_at({11, 6}), kBlinkingBlackOnBlue);  // the trailing blank
  EXPECT_EQ(session.attribute_at({12, 6}), kNormalAttribute);
  EXPECT_EQ(session.cursor(), (Position{12, 6}));
  session.press("x");
  EXPECT_EQ(session.row_text(4), "[0] -- Introduction");
}

TEST(ListAllEntries, ResultLineFollowsLastEntryStaysOnRow25OnceScrolling) {
  struct Case {
    int entries;
    int result_row;
  };
  for (const Case c : {Case{1, 10}, Case{4, 22}, Case{5, 25}, Case{7, 25}}) {
    Session session;
    fill_table(session.table(), numbered_entries(c.entries));
    session.press("5");
    for (int key = 0; key < c.entries; ++key) {
      session.press("x");
    }
    EXPECT_EQ(session.row_text(c.result_row), "List Successful") << c.entries << " entries";
    EXPECT_EQ(session.cursor(), (Position{16, c.result_row})) << c.entries << " entries";
    const int last = c.entries - 1;
    EXPECT_EQ(session.row_text(c.result_row - 4), std::to_string(last) + "Name  [  " +
                                                      std::to_string(last + 1) + "] : Name" +
                                                      std::to_string(last))
        << c.entries << " entries";
  }
}

TEST(ListAllEntries, HundredEntriesNeedHundredKeysAndEndWithRecordHundred) {
  Session session;
  fill_table(session.table(), numbered_entries(kMaxEntries));
  session.press("5");
  for (int key = 0; key < kMaxEntries - 1; ++key) {
    session.press("x");
  }
  // The last entry has just been written and waits for its key.
  EXPECT_EQ(session.row_text(21), "99Name  [100] : Name99");
  EXPECT_EQ(session.row_text(23), "Phone : 99");
  EXPECT_EQ(session.row_text(25), "");
  session.press("x");
  EXPECT_EQ(session.row_text(25), "List Successful");
}

TEST(ListAllEntries, TwentyCharacterNameAndLongAddressAreShownWhole) {
  Session session;
  const std::string address(79, 'a');
  fill_table(session.table(), {{"Abcdefghijklmnopqrst", address, -2147483647 - 1}});
  session.press("5");
  EXPECT_EQ(session.row_text(6), "0Name  [  1] : Abcdefghijklmnopqrst");
  EXPECT_EQ(session.row_text(7), "Address : " + address.substr(0, 70));
  EXPECT_EQ(session.row_text(8), address.substr(70));
  EXPECT_EQ(session.row_text(9), "Phone : -2147483648");
}

}  // namespace
}  // namespace addressbook::testing
