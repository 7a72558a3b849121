/*
 * Checks the two searches of the menu, by phone number with key 3 and by name with key 4, through
 * what a simulated session shows. Tests put rows straight into the session's table, open a search,
 * type the query and read fixed screen rows, the match counter or the query buffer. The two differ
 * in flow: the phone search lists its matches without a wait in between but pauses while walking a
 * long table, whereas the name search waits for a key after each match. Both report a failed
 * search in the same place, so they share one helper.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/session.h"

namespace addressbook::testing {
namespace {

// In a text attribute the top bit is blink, the next three bits are the background, here 1 for
// blue, and the low four are the foreground, here 0 for black.
constexpr Attribute kBlinkingBlackOnBlue = 0x90;

// The message is 23 characters long, so columns 1 and 23 are its ends, and column 24 shows that
// the blinking colours stop with the text.
void expect_not_found_at_row_eight(const Session& session, const std::string& what) {
  EXPECT_EQ(session.row_text(8), "Error : Entry Not Found") << what;
  EXPECT_EQ(session.attribute_at({1, 8}), kBlinkingBlackOnBlue) << what;
  EXPECT_EQ(session.attribute_at({23, 8}), kBlinkingBlackOnBlue) << what;
  EXPECT_EQ(session.attribute_at({24, 8}), kNormalAttribute) << what;
  EXPECT_EQ(session.cursor(), (Position{24, 8})) << what;
}

// Gives consecutive numbers, so a first number of 1000 and a count of 16 yield 1000 to 1015. A
// query outside that range is sure to match nothing.
std::vector<EntryRow> entries_with_phones_from(std::int64_t first, int count) {
  std::vector<EntryRow> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int number = 0; number < count; ++number) {
    rows.push_back({"Name" + std::to_string(number), "Street", first + number});
  }
  return rows;
}

TEST(FindByPhone, EmptyTableShowsTheBlinkingErrorAtRowEight) {
  Session session;
  session.press("3");
  EXPECT_EQ(session.row_text(4), ">>Find Name<<");
  // The prompt has 37 characters and one blank behind it, so typing starts in column 39.
  // row_text() leaves trailing blanks out.
  EXPECT_EQ(session.row_text(6), "Enter the phone number to search for:");
  EXPECT_EQ(session.cursor(), (Position{39, 6}));
  session.type("5551234");
  EXPECT_EQ(session.row_text(6), "Enter the phone number to search for: 5551234");
  expect_not_found_at_row_eight(session, "empty table");
  session.press("x");
  EXPECT_EQ(session.row_text(4), "[0] -- Introduction");
}

TEST(FindByPhone, OneMatchAmongThreeIsShownOnRowsNineAndTen) {
  Session session;
  fill_table(session.table(), {{"Ann", "Quay", 111}, {"Beta", "Mill", 815}, {"Cy", "Dock", 222}});
  session.press("3");
  session.type("815");
  EXPECT_EQ(session.row_text(8), "");
  // Record numbers count from 1 and are padded to four places, so the second row of the table
  // shows as "   2".
  EXPECT_EQ(session.row_text(9), "Phone No. 815 was found in rec. no.   2  Name : Beta");
  EXPECT_EQ(session.row_text(10), " Add : Mill");
  EXPECT_EQ(session.row_text(11), "Successful: 1");
  EXPECT_EQ(session.attribute_at({1, 11}), kNormalAttribute);
  EXPECT_EQ(session.cursor(), (Position{14, 11}));
  EXPECT_EQ(session.table().phone_found, 1);
  session.press("x");
  EXPECT_EQ(session.row_text(4), "[0] -- Introduction");
}

// Each match uses three rows, a blank one and two of text. From row 8 that gives text on rows 9
// and 10, then 12 and 13, and the total on row 8 + 2 * 3 = 14.
TEST(FindByPhone, EveryMatchIsShownInTableOrderWithoutWaiting) {
  Session session;
  fill_table(session.table(), {{"Ann", "Quay", 555}, {"Beta", "Mill", 815}, {"Cy", "Dock", 555}});
  session.press("3");
  session.type("555");
  EXPECT_EQ(session.row_text(9), "Phone No. 555 was found in rec. no.   1  Name : Ann");
  EXPECT_EQ(session.row_text(10), " Add : Quay");
  EXPECT_EQ(session.row_text(12), "Phone No. 555 was found in rec. no.   3  Name : Cy");
  EXPECT_EQ(session.row_text(13), " Add : Dock");
  EXPECT_EQ(session.row_text(14), "Successful: 2");
}

TEST(FindByPhone, QueryIsReadAsSignAndDigitsUpToTheFirstOtherCharacter) {
  struct Case {
    const char* typed;
    std::int64_t stored;
    bool found;
  };
  // Blanks in front are skipped, a leading zero does not make the number octal, and reading stops
  // at the first character that is no digit. The values 2147483648 and 4294967296 lie just past
  // the signed and unsigned 32-bit ranges, so they are found only if query and table both keep 64
  // bits.
  const Case cases[] = {
      {"-5", -5, true},
      {"0555", 555, true},
      {"+555", 555, true},
      {"555-1234", 555, true},
      {"  42 and more", 42, true},
      // Numbers with an area code are found by their digits.
      {"5551234567", 5551234567, true},
      {"2147483648", 2147483648, true},
      {"4294967296", 4294967296, true},
      {"999999999999999", 999999999999999, true},
      {"-99999999999999", -99999999999999, true},
      {"5551234567", 1256266271, false},  // the same digits wrapped to 32 bits are another number
      {"5551234", 5551235, false},
      // Past the 64-bit range the query reads as the largest number.
      {"99999999999999999999", 9223372036854775807, true},
  };
  for (const Case& c : cases) {
    Session session;
    // With a single row in the table, a count of 1 can come from the intended entry alone.
    fill_table(session.table(), {{"Ann", "Quay", c.stored}});
    session.press("3");
    session.type(c.typed);
    const std::string what = std::string("query \"") + c.typed + '"';
    if (c.found) {
      EXPECT_EQ(session.row_text(11), "Successful: 1") << what;
    } else {
      expect_not_found_at_row_eight(session, what);
    }
  }
}

TEST(FindByPhone, AnswerWithoutNumberSearchesNothingAndKeepsTheLastQuery) {
  // None of these has a digit at the start or right behind a sign. The digits in "+x5" and "(555)"
  // come too late to count.
  for (const char* typed : {"abc", "-", "+x5", "(555)"}) {
    Session session;
    // Any stale or zero query would find one of these.
    fill_table(session.table(), {{"Ann", "Quay", 555}, {"Zed", "Mill", 0}});
    session.press("3");
    // This first search leaves 555 in the query buffer and a count of 1, so the checks below can
    // tell a kept query from a cleared one and a reset count from a stale one.
    session.type("555");
    session.press("x");
    // An assertion that stops the test, since the later checks mean nothing unless the buffer
    // holds 555 here.
    ASSERT_EQ(session.buffers().iphone_search, 555);
    session.press("3");
    session.type(typed);
    expect_not_found_at_row_eight(session, std::string("answer \"") + typed + '"');
    EXPECT_EQ(session.table().phone_found, 0) << typed;
    EXPECT_EQ(session.buffers().iphone_search, 555) << typed;
    session.press("x");
    EXPECT_EQ(session.row_text(4), "[0] -- Introduction") << typed;
  }
}

TEST(FindByPhone, EmptyAndBlankLinesDoNotAnswer) {
  Session session;
  fill_table(session.table(), {{"Ann", "Quay", 555}});
  session.press("3");
  session.press_enter();
  session.type("   ");
  EXPECT_EQ(session.row_text(8), "");
  // The two unanswered lines moved the cursor from row 6 to row 8, with no new prompt and no
  // search.
  EXPECT_EQ(session.cursor(), (Position{1, 8}));
  session.type("555");
  // The query was typed on row 8 this time, yet the match stands on row 9 as usual: results start
  // at a fixed row, not below the last line typed.
  EXPECT_EQ(session.row_text(9), "Phone No. 555 was found in rec. no.   1  Name : Ann");
  EXPECT_EQ(session.row_text(11), "Successful: 1");
}

TEST(FindByPhone, PausesBeforeEveryFifteenthRowEvenWithoutMatches) {
  struct Case {
    int entries;
    int pauses;
  };
  // The pause comes before the rows with index 15, 30, 45 and so on, which makes (entries - 1) /
  // 15 pauses: 14 / 15 = 0, 15 / 15 = 1 and 99 / 15 = 6.
  for (const Case c : {Case{15, 0}, Case{16, 1}, Case{100, 6}}) {
    Session session;
    fill_table(session.table(), entries_with_phones_from(1000, c.entries));
    session.press("3");
    // The numbers start at 1000 and are compared whole, so 1 matches none of them.
    session.type("1");
    for (int pause = 0; pause < c.pauses; ++pause) {
      // An empty row 8 shows that the search is still running, because the error would stand there
      // at its end.
      EXPECT_EQ(session.row_text(8), "") << c.entries << " entries, pause " << pause;
      EXPECT_EQ(session.cursor(), (Position{1, 8})) << c.entries << " entries, pause " << pause;
      session.press("x");
    }
    expect_not_found_at_row_eight(session, std::to_string(c.entries) + " entries");
  }
}

TEST(FindByPhone, MatchesAfterAPauseOverwriteFromRowEightWithoutClearing) {
  Session session;
  std::vector<EntryRow> rows = entries_with_phones_from(1000, 16);
  rows[0] = {"Bartholomew Jones", "Long Street 12", 7};
  // Index 15 is the first row behind the pause, so one match is printed before it and one after
  // it.
  rows[15] = {"Al", "Mill", 7};
  fill_table(session.table(), rows);
  session.press("3");
  session.type("7");
  EXPECT_EQ(session.row_text(9),
            "Phone No. 7 was found in rec. no.   1    Name : Bartholomew Jones");
  EXPECT_EQ(session.cursor(), (Position{1, 8}));
  session.press("x");
  // The name starts in column 49 both times. "Al" and a blank replace "Bar" and the rest of the
  // longer name stays, just as "Mill" replaces "Long" in the address on the next row.
  EXPECT_EQ(session.row_text(9),
            "Phone No. 7 was found in rec. no.  16    Name : Al tholomew Jones");
  EXPECT_EQ(session.row_text(10), " Add : Mill Street 12");
  EXPECT_EQ(session.row_text(11), "Successful: 2");
}

TEST(FindByName, EmptyTableShowsTheBlinkingErrorAtRowEight) {
  Session session;
  session.press("4");
  EXPECT_EQ(session.row_text(1), ">>Find phone no.<<");
  EXPECT_EQ(session.row_text(6), "Enter the name to search for:");
  EXPECT_EQ(session.cursor(), (Position{31, 6}));
  session.type("Bob");
  expect_not_found_at_row_eight(session, "empty table");
  session.press("x");
  EXPECT_EQ(session.row_text(4), "[0] -- Introduction");
}

// Each match takes four rows, two of text and two empty, with the wait at the end. Matches start
// on rows 8 and 12, and the total follows on row 8 + 2 * 4 = 16, after a key for the last match
// too.
TEST(FindByName, WaitsAfterEachMatchThenCountsThem) {
  Session session;
  fill_table(session.table(), {{"Bob", "Quay", 111}, {"Ann", "Mill", 222}, {"Bob", "Dock", 333}});
  session.press("4");
  session.type("Bob");
  EXPECT_EQ(session.row_text(8), "Phone No. 111 was found in rec. no.   1  Name : Bob");
  EXPECT_EQ(session.row_text(9), " Add : Quay");
  EXPECT_EQ(session.row_text(12), "");
  EXPECT_EQ(session.cursor(), (Position{1, 12}));
  session.press("x");
  EXPECT_EQ(session.row_text(12), "Phone No. 333 was found in rec. no.   3  Name : Bob");
  EXPECT_EQ(session.row_text(13), " Add : Dock");
  EXPECT_EQ(session.row_text(16), "");
  EXPECT_EQ(session.cursor(), (Position{1, 16}));
  session.press("x");
  EXPECT_EQ(session.row_text(16), "Successful: 2");
  EXPECT_EQ(session.attribute_at({1, 16}), kNormalAttribute);
  EXPECT_EQ(session.cursor(), (Position{14, 16}));
  session.press("x");
  EXPECT_EQ(session.row_text(4), "[0] -- Introduction");
}

TEST(FindByName, MatchesWholeNamesExactlyBlanksInsideIncluded) {
  struct Case {
    const char* typed;
    const char* match_row;  // nullptr: no entry found
  };
  // Blanks around the typed name are dropped, but those inside it count, as do case and length:
  // "Bo" and "Bobby" both miss "Bob".
  const Case cases[] = {
      {"Bob", "Phone No. 111 was found in rec. no.   1  Name : Bob"},
      {"bob", nullptr},
      {"Bo", nullptr},
      {"Bobby", nullptr},
      {"John Smith", "Phone No. 222 was found in rec. no.   2  Name : John Smith"},
      {"   John Smith  ", "Phone No. 222 was found in rec. no.   2  Name : John Smith"},
      {"John", nullptr},
      {"JohnSmith", nullptr},
      {"Abcdefghijklmnopqrst",
       "Phone No. 333 was found in rec. no.   3  Name : Abcdefghijklmnopqrst"},
      {"abcdefghijklmnopqrstuvwxyzabcd", nullptr},
  };
  for (const Case& c : cases) {
    Session session;
    fill_table(
        session.table(),
        {{"Bob", "Quay", 111}, {"John Smith", "Mill", 222}, {"Abcdefghijklmnopqrst", "Dock", 333}});
    session.press("4");
    session.type(c.typed);
    const std::string what = std::string("name \"") + c.typed + '"';
    if (c.match_row == nullptr) {
      expect_not_found_at_row_eight(session, what);
      continue;
    }
    EXPECT_EQ(session.row_text(8), c.match_row) << what;
    // The wait follows even a single match, so the total appears only after this key.
    session.press("x");
    EXPECT_EQ(session.row_text(12), "Successful: 1") << what;
  }
}

TEST(FindByName, StoredNamesWithBlanksAroundThemAreFoundAndKeptAsStored) {
  for (const char* typed : {"Ok", "  Ok ", "Ok\t"}) {
    Session session;
    // Blanks and tabs around a stored name are ignored in the comparison as well, while the blank
    // inside "O k" keeps that row from matching.
    fill_table(session.table(), {{"  Ok  ", "Quay", 111}, {"\tOk", "Mill", 222}, {"O k", "D", 3}});
    session.press("4");
    session.type(typed);
    // The stored name is shown untrimmed: one blank belongs to the label and two to the name.
    EXPECT_EQ(session.row_text(8), "Phone No. 111 was found in rec. no.   1  Name :   Ok") << typed;
    session.press("x");
    // The comparison stops after 35 characters, before the record number and a name that starts
    // with a tab.
    EXPECT_EQ(session.row_text(12).substr(0, 35), "Phone No. 222 was found in rec. no.") << typed;
    session.press("x");
    EXPECT_EQ(session.row_text(16), "Successful: 2") << typed;
    EXPECT_EQ(session.table().name[0].view(), "  Ok  ");
  }
}

TEST(FindByName, OnlyEntriesInUseAreSearched) {
  Session session;
  fill_table(session.table(), {{"Ann", "Quay", 111}, {"Bob", "Mill", 222}});
  // Bob's data stays in the second row, but add_count now says that one row is in use, so the
  // search must stop before him.
  session.table().add_count = 1;
  session.press("4");
  session.type("Bob");
  expect_not_found_at_row_eight(session, "leftover row");
}

}  // namespace
}  // namespace addressbook::testing
