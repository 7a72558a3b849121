#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/backend/key_decoder.h"
#include "tests/support/session.h"

namespace addressbook::testing {
namespace {

constexpr Attribute kBlinkingBlackOnBlue = 0x90;

std::string confirmation(int record) {
  char text[80];
  static_cast<void>(std::snprintf(
      text, sizeof text, "DELETE record[%3d]?, Press 'Y' to confirm , anykey to cancel.", record));
  return text;
}

// At the first offer, or at the final message when nothing matches.
void start_delete(Session& session, const char* typed) {
  session.press("2");
  session.type(typed);
  session.press("x");
}

TEST(DeleteEntry, ConfirmedMatchIsRemovedAndCountedOnRowThree) {
  Session session;
  fill_table(session.table(), {{"Ann", "Quay", 111}, {"Bob", "Mill", 222}, {"Eve", "Dock", 333}});
  session.press("2");
  EXPECT_EQ(session.row_text(4), ">>Delete Entry <<");
  EXPECT_EQ(session.row_text(6), "Enter Name To Delete");
  EXPECT_EQ(session.cursor(), (Position{21, 6}));

  session.type("Bob");
  EXPECT_EQ(session.row_text(6), "Enter Name To DeleteBob");
  EXPECT_EQ(session.row_text(7), "Bob");
  EXPECT_EQ(session.cursor(), (Position{4, 7}));
  EXPECT_EQ(session.row_text(25), "");

  session.press("x");
  EXPECT_EQ(session.row_text(7), "BobMatch found :");
  EXPECT_EQ(session.row_text(8),
            "Name : Bob       Address : Mill  Phone No. : 222 was found in record no.   2");
  EXPECT_EQ(session.row_text(25), confirmation(2));
  EXPECT_EQ(session.attribute_at({1, 25}), kNormalAttribute);
  EXPECT_EQ(session.cursor(), (Position{62, 25}));

  session.press("y");
  EXPECT_EQ(session.row_text(1), "");
  EXPECT_EQ(session.row_text(2), "");
  EXPECT_EQ(session.row_text(3), " deleted 1");
  EXPECT_EQ(session.attribute_at({2, 3}), kNormalAttribute);
  EXPECT_EQ(session.cursor(), (Position{12, 3}));
  EXPECT_EQ(entries_of(session.table()),
            (std::vector<EntryRow>{{"Ann", "Quay", 111}, {"Eve", "Dock", 333}}));

  session.press("x");
  EXPECT_EQ(session.row_text(4), "[0] -- Introduction");
}

TEST(DeleteEntry, OnlySmallAndCapitalYConfirm) {
  struct Case {
    const char* key;
    bool removed;
  };
  for (const Case c : {Case{"y", true}, Case{"Y", true}, Case{"n", false}, Case{"\r", false},
                       Case{" ", false}, Case{"\x19", false}, Case{"\x1b", false}}) {
    Session session;
    fill_table(session.table(), {{"Bob", "Mill", 222}});
    start_delete(session, "Bob");
    session.press(c.key);
    EXPECT_EQ(session.table().add_count, c.removed ? 0 : 1) << "key code " << int(c.key[0]);
  }
}

TEST(DeleteEntry, KeptMatchLeavesTableAsItWasAndReportsBehindConfirmation) {
  Session session;
  fill_table(session.table(), {{"Bob", "Mill", 222}});
  start_delete(session, "Bob");
  session.press("n");
  // Two line feeds of console output scroll the screen twice from row 25, column 62.
  EXPECT_EQ(session.row_text(23), confirmation(1));
  EXPECT_EQ(session.row_text(25), std::string(61, ' ') + " deleted 0");
  EXPECT_EQ(session.cursor(), (Position{73, 25}));
  EXPECT_EQ(entries_of(session.table()), (std::vector<EntryRow>{{"Bob", "Mill", 222}}));
  session.press("x");
  EXPECT_EQ(session.row_text(4), "[0] -- Introduction");
}

TEST(DeleteEntry, KeyWithoutCharacterKeepsEntryAndItsSecondCodeEndsIt) {
  Session session;
  fill_table(session.table(), {{"Bob", "Mill", 222}});
  start_delete(session, "Bob");
  session.press_scan_code(kScanCursorUp);
  EXPECT_EQ(session.row_text(4), "[0] -- Introduction");
  EXPECT_EQ(session.table().add_count, 1);
}

TEST(DeleteEntry, NextMatchAfterAKeptOneIsWrittenBehindTheConfirmation) {
  Session session;
  fill_table(session.table(), {{"Bob", "Quay", 111}, {"Ann", "Mill", 222}, {"Bob", "Dock", 333}});
  start_delete(session, "Bob");
  session.press("n");
  EXPECT_EQ(session.row_text(23), confirmation(1) + "Match found :");
  EXPECT_EQ(session.row_text(24),
            "Name : Bob       Address : Dock  Phone No. : 333 was found in record no.   3");
  EXPECT_EQ(session.row_text(25), confirmation(3));
  session.press("y");
  EXPECT_EQ(session.row_text(3), " deleted 1");
  EXPECT_EQ(entries_of(session.table()),
            (std::vector<EntryRow>{{"Bob", "Quay", 111}, {"Ann", "Mill", 222}}));
}

TEST(DeleteEntry, EveryMatchIsOfferedUnderItsCurrentRecordNumber) {
  struct Case {
    const char* what;
    std::vector<EntryRow> entries;
    std::string keys;  // one answer per offer
    std::vector<int> offered;
    std::vector<EntryRow> remaining;
  };
  const EntryRow bob1{"Bob", "Quay", 1};
  const EntryRow bob2{"Bob", "Mill", 2};
  const EntryRow bob3{"Bob", "Dock", 3};
  const EntryRow ann{"Ann", "Lane", 4};
  const Case cases[] = {
      {"three confirmed", {bob1, bob2, bob3}, "yyy", {1, 1, 1}, {}},
      {"three kept", {bob1, bob2, bob3}, "nnn", {1, 2, 3}, {bob1, bob2, bob3}},
      {"kept then confirmed", {bob1, ann, bob3}, "ny", {1, 3}, {bob1, ann}},
      {"confirmed, kept, confirmed", {bob1, ann, bob2, bob3}, "yny", {1, 2, 3}, {ann, bob2}},
      {"confirmed then kept", {bob1, bob2, ann}, "yn", {1, 1}, {bob2, ann}},
  };
  for (const Case& c : cases) {
    Session session;
    fill_table(session.table(), c.entries);
    start_delete(session, "Bob");
    for (std::size_t offer = 0; offer < c.keys.size(); ++offer) {
      EXPECT_EQ(session.row_text(25), confirmation(c.offered[offer]))
          << c.what << ", offer " << offer;
      session.press(c.keys.substr(offer, 1));
    }
    EXPECT_EQ(entries_of(session.table()), c.remaining) << c.what;
    const auto removed = std::to_string(c.entries.size() - c.remaining.size());
    if (c.keys.back() == 'y') {
      EXPECT_EQ(session.row_text(3), " deleted " + removed) << c.what;
    } else {
      EXPECT_EQ(session.row_text(25).substr(61), " deleted " + removed) << c.what;
    }
  }
}

TEST(DeleteEntry, NameWithBlanksIsReadWholeWithoutSurroundingBlanks) {
  Session session;
  fill_table(session.table(), {{"John", "Quay", 111}, {"John Smith", "Mill", 222}});
  start_delete(session, "   John Smith  ");
  EXPECT_EQ(session.row_text(7), "John SmithMatch found :");
  EXPECT_EQ(session.row_text(25), confirmation(2));
  session.press("y");
  EXPECT_EQ(entries_of(session.table()), (std::vector<EntryRow>{{"John", "Quay", 111}}));
}

TEST(DeleteEntry, NameWithBlanksAroundIsOfferedAndOthersStayAsStored) {
  Session session;
  fill_table(session.table(), {{"  Ok  ", "Quay", 111}, {"Okay", "Mill", 222}, {"Ok\t", "D", 3}});
  start_delete(session, "Ok");
  EXPECT_EQ(session.row_text(25), confirmation(1));
  session.press("y");
  EXPECT_EQ(session.row_text(25), confirmation(2));
  session.press("n");
  EXPECT_EQ(entries_of(session.table()),
            (std::vector<EntryRow>{{"Okay", "Mill", 222}, {"Ok\t", "D", 3}}));
}

TEST(DeleteEntry, AbsentNameShowsTheBlinkingErrorOnRowTwentyFive) {
  const std::vector<EntryRow> entries = {{"Bob", "Quay", 111}, {"John Smith", "Mill", 222}};
  struct Case {
    const char* typed;
    bool empty_table;
  };
  const std::string long_word(79, 'B');
  for (const Case c : {Case{"Bob", true}, Case{"bob", false}, Case{"Bo", false},
                       Case{"Bobby", false}, Case{"John", false}, Case{long_word.c_str(), false}}) {
    Session session;
    if (!c.empty_table) {
      fill_table(session.table(), entries);
    }
    start_delete(session, c.typed);
    const std::string what = std::string("name \"") + c.typed + '"';
    // The two line feeds scroll the heading from row 4 to row 2.
    EXPECT_EQ(session.row_text(2), ">>Delete Entry <<") << what;
    EXPECT_EQ(session.row_text(25), "Error: entry absent") << what;
    EXPECT_EQ(session.attribute_at({1, 25}), kBlinkingBlackOnBlue) << what;
    EXPECT_EQ(session.attribute_at({19, 25}), kBlinkingBlackOnBlue) << what;
    EXPECT_EQ(session.cursor(), (Position{20, 25})) << what;
    EXPECT_EQ(entries_of(session.table()), c.empty_table ? std::vector<EntryRow>{} : entries)
        << what;
    session.press("x");
    EXPECT_EQ(session.row_text(4), "[0] -- Introduction") << what;
    EXPECT_EQ(session.attribute_at({1, 4}), kNormalAttribute) << what;
  }
}

TEST(DeleteEntry, LeftoversBehindTheEntriesAreNeverOffered) {
  Session session;
  fill_table(session.table(), {{"Ann", "Quay", 111}, {"Bob", "Mill", 222}, {"Bob", "Dock", 333}});
  session.table().add_count = 2;
  start_delete(session, "Bob");
  EXPECT_EQ(session.row_text(25), confirmation(2));
  session.press("y");
  // The leftover that moved up into row 1 is no entry.
  EXPECT_EQ(session.row_text(3), " deleted 1");
  EXPECT_EQ(entries_of(session.table()), (std::vector<EntryRow>{{"Ann", "Quay", 111}}));
}

TEST(DeleteEntry, FullTableShiftsEveryRowUpAndNeverWritesTheSpareRow) {
  Session session;
  std::vector<EntryRow> rows;
  rows.reserve(kMaxEntries);
  for (int number = 0; number < kMaxEntries; ++number) {
    rows.push_back({"N" + std::to_string(number), "A" + std::to_string(number), number});
  }
  fill_table(session.table(), rows);
  session.table().name[kMaxEntries].assign("Spare");
  start_delete(session, "N0");
  session.press("y");
  const std::vector<EntryRow> remaining = entries_of(session.table());
  EXPECT_EQ(remaining, std::vector<EntryRow>(rows.begin() + 1, rows.end()));
  EXPECT_EQ(session.table().name[kMaxEntries].view(), "Spare");
}

}  // namespace
}  // namespace addressbook::testing
