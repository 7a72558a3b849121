#include "model/entry_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace addressbook {
namespace {

struct LengthCase {
  std::string text;
  int range;
  std::int16_t status;
};

TEST(Chkstrdig, FailsOnlyWhenTheTextHasMoreCharactersThanTheRange) {
  const LengthCase cases[] = {
      {std::string(20, 'n'), kNameLimit, 0},
      {std::string(21, 'n'), kNameLimit, -1},
      {std::string(15, '5'), kPhoneTextLimit, 0},
      {std::string(16, '5'), kPhoneTextLimit, -1},
      {std::string(100, 'a'), kAddressLimit, 0},
      {std::string(101, 'a'), kAddressLimit, -1},
      {"", kNameLimit, 0},
      {"", 0, 0},
      {"x", 0, -1},
      // Blanks, signs and letters all count.
      {"  +5551234567890", kPhoneTextLimit, -1},
      {" +555123456789", kPhoneTextLimit, 0},
      {"Ann Marie Hill-Smith", kNameLimit, 0},
      {"Ann Marie Hill-Smith ", kNameLimit, -1},
      {"\t\t\t", 2, -1},
  };
  for (const LengthCase& c : cases) {
    EXPECT_EQ(chkstrdig(c.text, c.range), c.status)
        << c.text.size() << " characters, range " << c.range << ": \"" << c.text << '"';
  }
}

struct PhoneCheckCase {
  std::string text;
  std::int16_t status;
};

TEST(CheckPhoneText, RefusesTooLongFirstThenAnythingButASignAndDigits) {
  const PhoneCheckCase cases[] = {
      // Longer than 15 characters, whatever they are.
      {std::string(16, '5'), -1},
      {"abcdefghijklmnop", -1},
      {"  +5551234567890", -1},
      // Not an optional sign followed by one or more digits.
      {"555-1234", -2},
      {"(555)1234", -2},
      {"- 5", -2},
      {"abc", -2},
      {"555 1234", -2},
      {"5551234x", -2},
      {"   ", -2},
      {"+", -2},
      {"+-5", -2},
      {"--5", -2},
      {"5+", -2},
      {"1.5", -2},
      {"\xB9", -2},  // a code page digit glyph is not a digit
      // A sign and digits, with blanks around them.
      {"5551234", 0},
      {"  +42", 0},
      {"0042", 0},
      {"-5", 0},
      {" 5551234 ", 0},
      {"-0", 0},
      {std::string(15, '9'), 0},
      {"  " + std::string(13, '1'), 0},
  };
  for (const PhoneCheckCase& c : cases) {
    EXPECT_EQ(check_phone_text(c.text), c.status) << "text: \"" << c.text << '"';
  }
}

struct PhoneCase {
  const char* text;
  std::int64_t stored;
};

constexpr std::int64_t kSmallest = std::numeric_limits<std::int64_t>::min();

constexpr PhoneCase kPhoneCases[] = {
    {"5551234", 5551234},
    {"  +42", 42},
    {"0042", 42},
    {"555-1234", 555},
    {"(555)1234", 0},
    {"- 5", 0},
    // Numbers with an area code are kept whole, past the 32-bit range.
    {"5551234567", 5551234567},
    {"2147483648", 2147483648},
    {"4294967296", 4294967296},
    {"-2147483649", -2147483649},
    {"999999999999999", 999999999999999},
    {"-99999999999999", -99999999999999},
    {"+14155550123", 14155550123},
    // Around the examples: white space, signs and what stops the digits.
    {"", 0},
    {"   ", 0},
    {"\t\n\v\f\r 7", 7},
    {"-5", -5},
    {"-0", 0},
    {"+-5", 0},
    {"--5", 0},
    {"abc", 0},
    {"12abc", 12},
    {"  -42  ", -42},
    {"000000000000042", 42},
    // Longer texts never reach the conversion (the length check stops them first); they wrap.
    {"9223372036854775807", 9223372036854775807},
    {"9223372036854775808", kSmallest},
    {"18446744073709551616", 0},
};

TEST(PhoneConversion, ReadsSignAndDigitsOfEveryPhoneTextExactly) {
  for (const PhoneCase& c : kPhoneCases) {
    EXPECT_EQ(phone_from_text(c.text), c.stored) << "text: \"" << c.text << '"';
  }
}

TEST(CompareNames, ComparesWholeNamesByteByByteAsUnsignedValues) {
  EXPECT_EQ(compare_names("Ann", "Ann"), 0);
  EXPECT_LT(compare_names("Ann", "ann"), 0);  // letter case matters
  EXPECT_LT(compare_names("Ann", "Anna"), 0);
  EXPECT_GT(compare_names("Anna", "Ann"), 0);
  EXPECT_LT(compare_names("", "A"), 0);
  EXPECT_GT(compare_names("\xE9", "z"), 0);  // bytes above 127 sort after ASCII
  EXPECT_LT(compare_names("Bob", "Bo\xE9"), 0);
}

TEST(EntryTable, StartsEmpty) {
  const auto table = std::make_unique<EntryTable>();
  EXPECT_EQ(table->add_count, 0);
  EXPECT_EQ(table->serial, 0);
  EXPECT_EQ(table->phone_found, 0);
  EXPECT_EQ(table->name_found, 0);
  EXPECT_EQ(table->del_entry, 0);
  for (int row = 0; row < kTableRows; ++row) {
    const auto index = static_cast<std::size_t>(row);
    EXPECT_EQ(table->name[index].view(), "") << row;
    EXPECT_EQ(table->add[index].view(), "") << row;
    EXPECT_EQ(table->phone[index], 0) << row;
  }
}

// A row moves whole: a shorter text leaves nothing of the longer one it replaces.
TEST(EntryTable, RowsAreStoredCopiedAndSwappedWhole) {
  const auto table = std::make_unique<EntryTable>();
  const auto other = std::make_unique<EntryTable>();
  const std::string name(kNameLimit, 'n');
  const std::string address(kAddressLimit, 'a');
  store_row(*table, 0, name, address, -999999999999999);
  store_row(*table, 1, "Bo", "Dale", 5559876);
  const auto row = [](const EntryTable& rows, std::size_t index) {
    return std::string(rows.name[index].view()) + '|' + std::string(rows.add[index].view()) + '|' +
           std::to_string(rows.phone[index]);
  };
  EXPECT_EQ(row(*table, 0), name + '|' + address + "|-999999999999999");

  copy_row(*table, 0, *other, 5);
  EXPECT_EQ(row(*other, 5), row(*table, 0));
  copy_row(*table, 1, *other, 5);
  EXPECT_EQ(row(*other, 5), "Bo|Dale|5559876");

  swap_rows(*table, 0, 1);
  EXPECT_EQ(row(*table, 0), "Bo|Dale|5559876");
  EXPECT_EQ(row(*table, 1), name + '|' + address + "|-999999999999999");
  copy_row(*table, 1, *table, 1);  // onto itself: nothing changes
  EXPECT_EQ(row(*table, 1), name + '|' + address + "|-999999999999999");
}

TEST(EntryTable, RowsHoldTheLongestTextsWhole) {
  const auto table = std::make_unique<EntryTable>();
  const std::string name(kNameLimit, 'n');
  const std::string address(kAddressLimit, 'a');
  table->name[99].assign(name);
  table->add[99].assign(address);
  EXPECT_EQ(table->name[99].view(), name);
  EXPECT_EQ(table->add[99].view(), address);
  EXPECT_EQ(table->name[100].view(), "");  // the spare row is untouched
  table->name[99].assign("Bo");
  EXPECT_EQ(table->name[99].view(), "Bo");  // a shorter text replaces a longer one whole
}

}  // namespace
}  // namespace addressbook
