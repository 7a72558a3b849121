#include <gtest/gtest.h>

#include "tests/support/session.h"

namespace addressbook::testing {
namespace {

constexpr Attribute kBlinkingBlackOnBlue = 0x90;

TEST(SortEntries, SortsAndReportsSuccessOnRowThree) {
  Session session;
  fill_table(session.table(), {{"bob", "Mill", 1}, {"Adam", "Quay", 2}, {"Zoe", "Harbour", -3}});
  session.press("6");
  EXPECT_EQ(session.row_text(1), ">>Sort All Entries<<");
  EXPECT_EQ(session.row_text(2), "Sorting By Names In alphabetical order");
  EXPECT_EQ(session.row_text(3), "Successfully sorted");
  EXPECT_EQ(session.attribute_at({1, 3}), kNormalAttribute);
  EXPECT_EQ(session.cursor(), (Position{1, 4}));
  EXPECT_EQ(
      entries_of(session.table()),
      (std::vector<EntryRow>{{"Adam", "Quay", 2}, {"Zoe", "Harbour", -3}, {"bob", "Mill", 1}}));
  session.press("x");
  EXPECT_EQ(session.row_text(4), "[0] -- Introduction");
}

TEST(SortEntries, EmptyTableShowsTheBlinkingErrorOnRowThree) {
  Session session;
  session.press("6");
  EXPECT_EQ(session.row_text(1), ">>Sort All Entries<<");
  EXPECT_EQ(session.row_text(2), "Sorting By Names In alphabetical order");
  EXPECT_EQ(session.row_text(3), "Error: No element to sort");
  EXPECT_EQ(session.attribute_at({1, 3}), kBlinkingBlackOnBlue);
  EXPECT_EQ(session.attribute_at({25, 3}), kBlinkingBlackOnBlue);
  EXPECT_EQ(session.attribute_at({26, 3}), kNormalAttribute);
  // Console output's line feed keeps the column.
  EXPECT_EQ(session.cursor(), (Position{26, 4}));
  session.press("x");
  EXPECT_EQ(session.row_text(4), "[0] -- Introduction");
  EXPECT_EQ(session.attribute_at({1, 4}), kNormalAttribute);
}

TEST(SortEntries, ListShowsTheNewOrderWithNewRecordNumbers) {
  Session session;
  fill_table(session.table(), {{"Zoe", "Harbour", 7}, {"Adam", "Quay", 2}});
  session.press("6");
  session.press("x");
  session.press("5");
  EXPECT_EQ(session.row_text(6), "0Name  [  1] : Adam");
}

}  // namespace
}  // namespace addressbook::testing
