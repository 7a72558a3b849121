#include "console/line_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace addressbook {
namespace {

LineBuffer typed(std::initializer_list<std::string_view> lines) {
  LineBuffer buffer;
  for (const std::string_view line : lines) {
    buffer.append_line(line);
  }
  return buffer;
}

TEST(LineBuffer, EmptyBufferNeedsALineForEveryRead) {
  LineBuffer buffer;
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(buffer.take_line(), std::nullopt);
  EXPECT_EQ(buffer.take_trimmed_line(), std::nullopt);
  EXPECT_EQ(buffer.take_number(), std::nullopt);
}

TEST(Gets, TakesTheLineWithoutItsLineEnd) {
  LineBuffer buffer = typed({"Ann Hill", ""});
  EXPECT_EQ(buffer.take_line(), "Ann Hill");
  EXPECT_EQ(buffer.take_line(), "");  // an empty line gives an empty text
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(buffer.take_line(), std::nullopt);
}

TEST(NameLine, TakesTheLineWithoutSurroundingBlanksAndLeavesTheLineEnd) {
  LineBuffer buffer = typed({"", "  Ann  Hill \t"});
  EXPECT_EQ(buffer.take_trimmed_line(), "Ann  Hill");
  EXPECT_FALSE(buffer.empty());
  EXPECT_EQ(buffer.take_line(), "");
  EXPECT_TRUE(buffer.empty());
}

TEST(NameLine, BlankLinesAloneNeedAnotherLine) {
  LineBuffer buffer = typed({"   ", " \t", ""});
  EXPECT_EQ(buffer.take_trimmed_line(), std::nullopt);
  EXPECT_TRUE(buffer.empty());
  buffer.append_line("late");
  EXPECT_EQ(buffer.take_trimmed_line(), "late");
}

TEST(Flushall, DiscardsTheUnreadRestSoTheNextReadNeedsANewLine) {
  LineBuffer buffer = typed({"12 words", "second line"});
  EXPECT_EQ(buffer.take_number().value().value, 12);
  buffer.discard();
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(buffer.take_line(), std::nullopt);
  buffer.append_line("fresh");
  EXPECT_EQ(buffer.take_line(), "fresh");
}

TEST(LineBuffer, LinesTypedLaterQueueBehindTheUnreadRest) {
  LineBuffer buffer = typed({"one"});
  buffer.append_line("two");
  EXPECT_EQ(buffer.take_line(), "one");
  EXPECT_EQ(buffer.take_line(), "two");
}

struct NumberCase {
  const char* line;
  bool stored;
  std::int64_t value;  // when stored
  const char* rest;    // what the next gets returns
};

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kSmallest = std::numeric_limits<std::int64_t>::min();

constexpr NumberCase kNumberCases[] = {
    {"5551234", true, 5551234, ""},
    {"  +42", true, 42, ""},
    {"\t-5", true, -5, ""},
    {"0042", true, 42, ""},
    {"-0", true, 0, ""},
    {"12abc", true, 12, "abc"},
    {"555-1234", true, 555, "-1234"},
    {"7 8", true, 7, " 8"},
    // Phone numbers with an area code read whole.
    {"5551234567", true, 5551234567, ""},
    {"4294967296", true, 4294967296, ""},
    {"-5000000000 1", true, -5000000000, " 1"},
    {"999999999999999", true, 999999999999999, ""},
    // The 64 bits are read as a two's-complement number.
    {"9223372036854775807", true, kLargest, ""},
    {"9223372036854775808", true, kSmallest, ""},
    {"18446744073709551615", true, -1, ""},
    {"-9223372036854775808", true, kSmallest, ""},
    {"-18446744073709551615", true, 1, ""},
    {"0000000000018446744073709551615", true, -1, ""},
    // Past 18446744073709551615 reading stops behind the digit that overflowed.
    {"18446744073709551616", true, kLargest, ""},
    {"-18446744073709551616", true, kSmallest, ""},
    {"1844674407370955161512", true, kLargest, "2"},
    {"99999999999999999999x", true, kLargest, "x"},
    {"999999999999999999999x", true, kLargest, "9x"},
    // No digit behind the white space and the sign: nothing stored.
    {"abc", false, 0, "abc"},
    {"(555)1234", false, 0, "(555)1234"},
    {"-", false, 0, ""},
    {"+x", false, 0, "x"},
    {"- 5", false, 0, " 5"},
    {"--5", false, 0, "-5"},
};

TEST(ScanNumber, FollowsTheFourRulesAndLeavesTheRest) {
  for (const NumberCase& c : kNumberCases) {
    LineBuffer buffer = typed({c.line});
    const std::optional<LineBuffer::Number> number = buffer.take_number();
    ASSERT_TRUE(number.has_value()) << "line \"" << c.line << '"';
    EXPECT_EQ(number->stored, c.stored) << "line \"" << c.line << '"';
    if (c.stored) {
      EXPECT_EQ(number->value, c.value) << "line \"" << c.line << '"';
    }
    EXPECT_EQ(buffer.take_line(), c.rest) << "line \"" << c.line << '"';
  }
}

TEST(ScanNumber, SkipsEmptyLinesBeforeTheNumber) {
  LineBuffer buffer = typed({"", "  ", " 12"});
  const auto number = buffer.take_number();
  ASSERT_TRUE(number.has_value());
  EXPECT_TRUE(number->stored);
  EXPECT_EQ(number->value, 12);
}

TEST(ScanNumber, BlankLinesAloneNeedAnotherLine) {
  LineBuffer buffer = typed({" \t", ""});
  EXPECT_EQ(buffer.take_number(), std::nullopt);
  EXPECT_TRUE(buffer.empty());
}

TEST(ScanNumber, TwoNumbersOnOneLineAreReadOneAfterTheOther) {
  LineBuffer buffer = typed({"12 -34"});
  EXPECT_EQ(buffer.take_number().value().value, 12);
  EXPECT_EQ(buffer.take_number().value().value, -34);
  EXPECT_EQ(buffer.take_line(), "");
}

TEST(ScanNumber, DigitsLeftBehindAnOverflowAreTheNextNumber) {
  LineBuffer buffer = typed({"184467440737095516160"});
  EXPECT_EQ(buffer.take_number().value().value, kLargest);
  EXPECT_EQ(buffer.take_number().value().value, 0);
}

TEST(ScanNumber, LettersStayForTheNextRead) {
  LineBuffer buffer = typed({"Ann 5"});
  EXPECT_FALSE(buffer.take_number().value().stored);
  EXPECT_FALSE(buffer.take_number().value().stored);  // nothing was taken
  EXPECT_EQ(buffer.take_trimmed_line(), "Ann 5");
}

}  // namespace
}  // namespace addressbook
