#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/session.h"

namespace addressbook::testing {
namespace {

constexpr Attribute kBlinkingBlackOnBlue = 0x90;
constexpr const char* kEntryHint = "Please Add Your Entry,leave blank to quit to main menu";
constexpr const char* kNameError =
    "Error: Name-length out of range, leave blank to quit to main menu";
constexpr const char* kPhoneError =
    "Error: Phone No.-length out of range, leave blank to quit to main menu";
constexpr const char* kPhoneCharactersError =
    "Error: Phone No. can't contain characters, leave blank to quit to main menu";

const std::string kName21(21, 'N');
const std::string kPhone16(16, '5');

void expect_entry_screen(const Session& session, const std::string& what) {
  EXPECT_EQ(session.row_text(4), ">>Add Entry<<") << what;
  EXPECT_EQ(session.row_text(6), "Enter Name :") << what;
  EXPECT_EQ(session.row_text(7), "") << what;
  EXPECT_EQ(session.row_text(25), kEntryHint) << what;
  EXPECT_EQ(session.cursor(), (Position{14, 6})) << what;
}

void expect_error_screen(const Session& session, const std::string& message,
                         const std::string& prompt) {
  EXPECT_EQ(session.row_text(4), ">>Add Entry<<") << message;
  EXPECT_EQ(session.row_text(6), prompt) << message;
  EXPECT_EQ(session.row_text(7), "") << message;
  EXPECT_EQ(session.row_text(25), message);
  EXPECT_EQ(session.attribute_at({1, 25}), kBlinkingBlackOnBlue) << message;
  const int last_column = static_cast<int>(message.size());
  EXPECT_EQ(session.attribute_at({last_column, 25}), kBlinkingBlackOnBlue) << message;
  EXPECT_EQ(session.attribute_at({last_column + 1, 25}), kNormalAttribute) << message;
  EXPECT_EQ(session.cursor(), (Position{static_cast<int>(prompt.size()) + 2, 6})) << message;
}

void expect_quit_screen(const Session& session, const std::string& what) {
  EXPECT_EQ(session.row_text(25), "You Chose To Quit") << what;
  EXPECT_EQ(session.attribute_at({1, 25}), kNormalAttribute) << what;
  for (const int row : {4, 6, 7, 8}) {
    EXPECT_EQ(session.row_text(row), "") << what;
  }
  EXPECT_EQ(session.cursor(), (Position{18, 25})) << what;
}

TEST(AddEntry, AsksNameAddressAndPhoneThenStoresAndAsksForTheNext) {
  Session session;
  session.press("1");
  expect_entry_screen(session, "first entry screen");
  EXPECT_EQ(session.attribute_at({1, 25}), kNormalAttribute);

  session.type("Ann");
  EXPECT_EQ(session.row_text(6), "Enter Name : Ann");
  EXPECT_EQ(session.row_text(7), "Enter Address :");
  EXPECT_EQ(session.cursor(), (Position{17, 7}));

  session.type("Harbour");
  EXPECT_EQ(session.row_text(7), "Enter Address : Harbour");
  EXPECT_EQ(session.row_text(8), "Enter Phone No. :");
  EXPECT_EQ(session.cursor(), (Position{19, 8}));

  session.type("5551234");
  expect_entry_screen(session, "after the first entry");
  EXPECT_EQ(entries_of(session.table()), (std::vector<EntryRow>{{"Ann", "Harbour", 5551234}}));

  session.type("Bob");
  session.type("Mill");
  session.type("42");
  EXPECT_EQ(entries_of(session.table()),
            (std::vector<EntryRow>{{"Ann", "Harbour", 5551234}, {"Bob", "Mill", 42}}));
  EXPECT_EQ(session.table().serial, 2);
}

// Control+J, and the keypad's Enter of terminals that send LF for it.
TEST(AddEntry, LineFeedEndsEveryAnswerAsEnterDoes) {
  Session session;
  session.press("1");
  session.press("Ann\n");
  EXPECT_EQ(session.row_text(6), "Enter Name : Ann");
  EXPECT_EQ(session.row_text(7), "Enter Address :");
  EXPECT_EQ(session.cursor(), (Position{17, 7}));
  session.press("Quay\n");
  session.press("42\n");
  expect_entry_screen(session, "after an entry ended by line feeds");
  EXPECT_EQ(entries_of(session.table()), (std::vector<EntryRow>{{"Ann", "Quay", 42}}));
  EXPECT_EQ(session.bells(), 0);

  session.press("\n");
  expect_quit_screen(session, "after an empty answer ended by a line feed");
  // At a wait for any key a line feed is one key, as before.
  session.press("\n");
  EXPECT_EQ(session.row_text(4), "[0] -- Introduction");
}

TEST(AddEntry, EmptyAnswerQuitsAndKeepsOnlyTheEntriesStoredBefore) {
  const std::vector<std::vector<std::string>> answers_before_the_empty_one = {
      {}, {"Cy"}, {"Cy", "Dock"}};
  for (const auto& answers : answers_before_the_empty_one) {
    const std::string what = std::to_string(answers.size()) + " answers before the empty one";
    Session session;
    fill_table(session.table(), {{"Ann", "Quay", 1}});
    session.press("1");
    session.type("Bob");
    session.type("Mill");
    session.type("2");
    for (const std::string& answer : answers) {
      session.type(answer);
    }
    session.press_enter();
    expect_quit_screen(session, what);
    EXPECT_EQ(entries_of(session.table()),
              (std::vector<EntryRow>{{"Ann", "Quay", 1}, {"Bob", "Mill", 2}}))
        << what;
    session.press("x");
    EXPECT_EQ(session.row_text(4), "[0] -- Introduction") << what;
  }
}

TEST(AddEntry, TooLongNameIsAskedAgainWithHeadingAndMessageInView) {
  Session session;
  session.press("1");
  session.type(kName21);
  session.type("Harbour");
  session.type("555");
  expect_error_screen(session, kNameError, "Enter Name :");

  session.type(std::string(79, 'N'));
  expect_error_screen(session, kNameError, "Enter Name :");
  EXPECT_EQ(session.table().add_count, 0);

  session.type("Ann");
  expect_entry_screen(session, "after the corrected name");
  EXPECT_EQ(entries_of(session.table()), (std::vector<EntryRow>{{"Ann", "Harbour", 555}}));
}

TEST(AddEntry, NameIsSettledBeforeTheTooLongPhoneNumber) {
  Session session;
  session.press("1");
  session.type(kName21);
  session.type("Mill");
  session.type(kPhone16);
  expect_error_screen(session, kNameError, "Enter Name :");

  session.type("Bob");
  expect_error_screen(session, kPhoneError, "Enter Phone No. :");

  session.type(kPhone16 + "5");
  expect_error_screen(session, kPhoneError, "Enter Phone No. :");

  session.type("555");
  expect_entry_screen(session, "after the corrected phone number");
  EXPECT_EQ(entries_of(session.table()), (std::vector<EntryRow>{{"Bob", "Mill", 555}}));
}

TEST(AddEntry, EmptyAnswerOnAnErrorScreenQuitsWithoutStoring) {
  struct Case {
    const char* what;
    std::string name;
    std::string phone;
  };
  for (const Case& c :
       {Case{"name error screen", kName21, "555"}, Case{"phone error screen", "Bob", kPhone16},
        Case{"phone characters screen", "Bob", "555-1234"}}) {
    Session session;
    session.press("1");
    session.type(c.name);
    session.type("Mill");
    session.type(c.phone);
    session.press_enter();
    expect_quit_screen(session, c.what);
    EXPECT_EQ(session.table().add_count, 0) << c.what;
    session.press("x");
    EXPECT_EQ(session.row_text(4), "[0] -- Introduction") << c.what;
  }
}

TEST(AddEntry, AnswersThatFitAreStoredAsTypedWithTheConvertedPhoneNumber) {
  struct Case {
    std::string name;
    std::string address;
    std::string phone;
    std::int64_t stored_phone;
  };
  const Case cases[] = {
      {std::string(20, 'N'), "Quay", std::string(15, '1'), 111'111'111'111'111},
      {"Ann", "Quay", "5551234567", 5'551'234'567},
      {"Ann", "Quay", "  +42", 42},
      {"Ann", "Quay", "-5", -5},
      {"Ann", "Quay", "4294967296", 4'294'967'296},
      {"Ann", "Quay", "999999999999999", 999'999'999'999'999},
      {"Ann", "Quay", "-99999999999999", -99'999'999'999'999},
      {"   ", "  ", "1", 1},
      {" Ann Lee ", std::string(79, 'a'), "1", 1},
      {"%s%n%d", "%s%n", "1", 1},
  };
  for (const Case& c : cases) {
    const std::string what = "name \"" + c.name + "\", phone \"" + c.phone + '"';
    Session session;
    session.press("1");
    session.type(c.name);
    session.type(c.address);
    session.type(c.phone);
    expect_entry_screen(session, what);
    EXPECT_EQ(entries_of(session.table()),
              (std::vector<EntryRow>{{c.name, c.address, c.stored_phone}}))
        << what;
  }
}

// Each text typed at the phone prompt of the entry screen, and what follows it: the screen
// that asks again (then a good number is stored with the entry), or the number stored.
TEST(AddEntry, PhoneNumberIsCheckedForItsLengthThenForBeingANumber) {
  struct Case {
    std::string phone;
    const char* error;    // the screen that asks again; nullptr when the number is stored
    std::int64_t stored;  // when stored at once
  };
  const Case cases[] = {
      {"555-1234", kPhoneCharactersError, 0},
      {"(555)1234", kPhoneCharactersError, 0},
      {"- 5", kPhoneCharactersError, 0},
      {"abc", kPhoneCharactersError, 0},
      {"555 1234", kPhoneCharactersError, 0},
      {"5551234x", kPhoneCharactersError, 0},
      {"   ", kPhoneCharactersError, 0},
      {kPhone16, kPhoneError, 0},
      {"555-1234-5678-90", kPhoneError, 0},  // too long and not a number: length first
      {"5551234", nullptr, 5551234},
      {"  +42", nullptr, 42},
      {"0042", nullptr, 42},
      {"-5", nullptr, -5},
      {" 5551234 ", nullptr, 5551234},
  };
  for (const Case& c : cases) {
    const std::string what = "phone \"" + c.phone + '"';
    Session session;
    session.press("1");
    session.type("Ann");
    session.type("Quay");
    session.type(c.phone);
    if (c.error == nullptr) {
      expect_entry_screen(session, what);
      EXPECT_EQ(entries_of(session.table()), (std::vector<EntryRow>{{"Ann", "Quay", c.stored}}))
          << what;
      continue;
    }
    expect_error_screen(session, c.error, "Enter Phone No. :");
    EXPECT_EQ(session.row_text(8), "") << what;  // the entry screen is gone
    EXPECT_EQ(session.table().add_count, 0) << what;
    session.type("5559876");
    expect_entry_screen(session, what + ", then 5559876");
    EXPECT_EQ(entries_of(session.table()), (std::vector<EntryRow>{{"Ann", "Quay", 5559876}}))
        << what;
  }
}

TEST(AddEntry, EveryPhoneAnswerOnAnErrorScreenMeetsBothChecksAgain) {
  Session session;
  session.press("1");
  session.type(kName21);
  session.type("Quay");
  session.type("555-1234");
  expect_error_screen(session, kNameError, "Enter Name :");

  session.type("Ann");
  expect_error_screen(session, kPhoneCharactersError, "Enter Phone No. :");

  session.type("12a");
  expect_error_screen(session, kPhoneCharactersError, "Enter Phone No. :");

  session.type(kPhone16);
  expect_error_screen(session, kPhoneError, "Enter Phone No. :");

  session.type("abc");
  expect_error_screen(session, kPhoneCharactersError, "Enter Phone No. :");
  EXPECT_EQ(session.table().add_count, 0);

  session.type(" -42 ");
  expect_entry_screen(session, "after the corrected phone number");
  EXPECT_EQ(entries_of(session.table()), (std::vector<EntryRow>{{"Ann", "Quay", -42}}));
}

TEST(AddEntry, FullTableReturnsToTheMenuAtOnce) {
  Session session;
  std::vector<EntryRow> rows(kMaxEntries, EntryRow{"Ann", "Quay", 1});
  fill_table(session.table(), rows);
  session.press("1");
  EXPECT_EQ(session.row_text(4), "[0] -- Introduction");
  EXPECT_EQ(session.cursor(), (Position{21, 14}));
  EXPECT_EQ(session.table().add_count, kMaxEntries);
}

TEST(AddEntry, FillingRowNinetyNineReturnsToTheMenuWithoutAWord) {
  Session session;
  std::vector<EntryRow> rows(kMaxEntries - 1, EntryRow{"Ann", "Quay", 1});
  fill_table(session.table(), rows);
  session.press("1");
  session.type("Zoe");
  session.type("Mill");
  session.type("99");
  EXPECT_EQ(session.row_text(4), "[0] -- Introduction");
  EXPECT_EQ(session.cursor(), (Position{21, 14}));
  EXPECT_EQ(session.table().add_count, kMaxEntries);
  EXPECT_EQ(entries_of(session.table()).back(), (EntryRow{"Zoe", "Mill", 99}));
}

}  // namespace
}  // namespace addressbook::testing
