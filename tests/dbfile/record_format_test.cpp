#include "dbfile/record_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace addressbook {
namespace {

using namespace std::string_literals;

struct Fields {
  std::string name;
  std::string address;
  std::string phone;
  friend bool operator==(const Fields&, const Fields&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Fields& fields) {
    return out << "(\"" << fields.name << "\", \"" << fields.address << "\", \"" << fields.phone
               << "\")";
  }
};

Fields fields_of(const DatabaseRecord& record) {
  return {std::string(record.name.view()), std::string(record.address.view()),
          std::string(record.phone.view())};
}

// Everything a scanner gives for bytes handed over in pieces of piece_size.
std::vector<Fields> scan(std::string_view bytes, std::size_t piece_size = 0,
                         std::size_t max_records = 101) {
  RecordScanner scanner(max_records);
  std::vector<Fields> records;
  std::size_t position = 0;
  for (;;) {
    while (std::optional<DatabaseRecord> record = scanner.take()) {
      records.push_back(fields_of(*record));
    }
    if (scanner.done()) {
      break;
    }
    if (position == bytes.size()) {
      scanner.finish();
      continue;
    }
    const std::size_t size = piece_size == 0 ? bytes.size() : piece_size;
    position += scanner.feed(bytes.substr(position, size));
  }
  return records;
}

// The same records whether the bytes come whole, byte by byte or in odd pieces.
void expect_records(std::string_view bytes, const std::vector<Fields>& expected,
                    const std::string& what) {
  for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
    EXPECT_EQ(scan(bytes, piece), expected) << what << ", pieces of " << piece;
  }
}

std::string many_records(int count) {
  std::string bytes;
  for (int number = 0; number < count; ++number) {
    bytes += format_record("N" + std::to_string(number), "A", number);
  }
  return bytes;
}

const std::string kTwoEntryExample = "Ann\tHill\t5551234\r\nBob\tDale\t5559876\r\n";

TEST(FormatRecord, WritesNameTabAddressTabSignedPhoneAndCrLf) {
  struct Case {
    const char* name;
    const char* address;
    std::int64_t phone;
    std::string bytes;
  };
  const Case cases[] = {
      {"Ann", "Hill", 5551234, "Ann\tHill\t5551234\r\n"},
      {"Ann", "Hill", -5, "Ann\tHill\t\x2D\x35\r\n"},
      {"Ann", "Hill", 0, "Ann\tHill\t0\r\n"},
      {"Ann", "Hill", std::numeric_limits<std::int32_t>::min(), "Ann\tHill\t-2147483648\r\n"},
      {"Ann", "Hill", std::numeric_limits<std::int32_t>::max(), "Ann\tHill\t2147483647\r\n"},
      // Past 32 bits the number goes out whole.
      {"Ann", "Hill", 5551234567, "Ann\tHill\t5551234567\r\n"},
      {"Ann", "Hill", -999999999999999, "Ann\tHill\t-999999999999999\r\n"},
      // Blanks and high bytes go out unchanged, with no quoting.
      {"Ann Lee", "12 Hill St", 42, "Ann Lee\t12 Hill St\t42\r\n"},
      {"\x8E\x99", "\xFF", 1, "\x8E\x99\t\xFF\t1\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_record(c.name, c.address, c.phone), c.bytes) << c.name << ' ' << c.phone;
  }
}

TEST(FormatRecord, TwoEntryExampleIsExactlyThirtySixBytes) {
  const std::string bytes =
      format_record("Ann", "Hill", 5551234) + format_record("Bob", "Dale", 5559876);
  EXPECT_EQ(bytes, kTwoEntryExample);
  EXPECT_EQ(bytes.size(), 36U);
}

TEST(RecordScanner, CutsBytesIntoRecordsOfThreeWords) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Fields> records;
  };
  const std::vector<Fields> ann_and_bob = {{"Ann", "Hill", "5551234"}, {"Bob", "Dale", "5559876"}};
  const Case cases[] = {
      {"the written form", kTwoEntryExample, ann_and_bob},
      {"line feeds alone", "Ann\tHill\t5551234\nBob\tDale\t5559876\n", ann_and_bob},
      {"blanks for tabs", "Ann Hill 5551234\r\nBob Dale 5559876\r\n", ann_and_bob},
      {"all on one line", "Ann Hill 5551234 Bob Dale 5559876", ann_and_bob},
      {"one word a line", "Ann\nHill\n5551234\nBob\nDale\n5559876\n", ann_and_bob},
      {"every kind of white space", " \t\v\fAnn \v Hill\f\f5551234\n\n\n\t Bob Dale 5559876 \t\n",
       ann_and_bob},
      {"several tabs", "Ann\t\tHill\t\t5551234\nBob\t\t\tDale\t5559876\n", ann_and_bob},
      {"no line end at the end", "Ann\tHill\t5551234\r\nBob\tDale\t5559876", ann_and_bob},
      {"empty", "", {}},
      {"white space only", " \r\n\t\n\v\f  \r\n", {}},
      {"one word left over", kTwoEntryExample + "Cy", ann_and_bob},
      {"two words left over", kTwoEntryExample + "Cy\tDock\r\n", ann_and_bob},
      {"a record over lines", "Ann\nHill 555\n", {{"Ann", "Hill", "555"}}},
      {"phone texts stay as read", "A B +0042x\n", {{"A", "B", "+0042x"}}},
  };
  for (const Case& c : cases) {
    expect_records(c.bytes, c.records, c.what);
  }
}

TEST(RecordScanner, DropsCarriageReturnsAndStopsAtTheEndOfFileMark) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Fields> records;
  };
  const Case cases[] = {
      {"CR inside a word", "A\rB\tHill\t555\r\n", {{"AB", "Hill", "555"}}},
      {"CR alone is no separator", "Ann\rHill\r555\r\n", {}},
      {"CR between words of a line record",
       "Ann\r \rLee\tHill\t555\n",
       {{"Ann Lee", "Hill", "555"}}},
      {"mark behind the records",
       kTwoEntryExample + "\x1A" + "Cy\tDock\t1\r\n",
       {{"Ann", "Hill", "5551234"}, {"Bob", "Dale", "5559876"}}},
      {"mark inside the last word",
       "Ann\tHill\t55\x1A"
       "51234\r\n",
       {{"Ann", "Hill", "55"}}},
      {"mark before the third word",
       "Ann\tHill\t\x1A"
       "555\r\n",
       {}},
      {"mark first", "\x1A" + kTwoEntryExample, {}},
  };
  for (const Case& c : cases) {
    expect_records(c.bytes, c.records, c.what);
  }
}

TEST(RecordScanner, ZeroAndHighBytesAreWordBytes) {
  expect_records(
      "A\0B\tH\x80\xFF\t5\0"
      "1\n"s,
      {{"A\0B"s, "H\x80\xFF",
        "5\0"
        "1"s}},
      "zero and high bytes");
  expect_records("\0\0\0\n"s, {}, "zeros only");
}

TEST(RecordScanner, LineWithTwoTabsIsOneRecordWithItsBlanks) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Fields> records;
  };
  const Case cases[] = {
      {"blanks in the address", "Ann\t12 Hill St\t5551234\r\n", {{"Ann", "12 Hill St", "5551234"}}},
      {"blanks in both",
       "Ann Lee\t12 Hill St\t1\r\nBob\tDale\t2\r\n",
       {{"Ann Lee", "12 Hill St", "1"}, {"Bob", "Dale", "2"}}},
      {"blanks around the texts are kept", " Ann \t  Hill \t5\n", {{" Ann ", "  Hill ", "5"}}},
      {"a name of blanks only", "   \tHill\t5\n", {{"   ", "Hill", "5"}}},
      {"at the end of the data", "Ann\t12 Hill St\t5", {{"Ann", "12 Hill St", "5"}}},
      {"before the end-of-file mark", "Ann\t12 Hill St\t5\x1A", {{"Ann", "12 Hill St", "5"}}},
      {"many words in the name", "a b c d e f\tx\t5\n", {{"a b c d e f", "x", "5"}}},
  };
  for (const Case& c : cases) {
    expect_records(c.bytes, c.records, c.what);
  }
}

TEST(RecordScanner, OtherLinesAreReadWordByWord) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Fields> records;
  };
  const Case cases[] = {
      {"a word pending from the line before",
       "Zed\nAnn\t12 Hill St\t555\n",
       {{"Zed", "Ann", "12"}, {"Hill", "St", "555"}}},
      {"two words pending",
       "Zed Yo\nAnn\t12 Hill St\t555\n",
       {{"Zed", "Yo", "Ann"}, {"12", "Hill", "St"}}},
      {"three tabs", "Ann\t12 Hill\tSt\t5\n", {{"Ann", "12", "Hill"}}},
      {"a third field of two words", "Ann\t12 Hill\t555 1234\n", {{"Ann", "12", "Hill"}}},
      {"a blank behind the third word", "Ann\t12 Hill\t555 \n", {{"Ann", "12", "Hill"}}},
      {"an empty name", "\t12 Hill\t555\n", {{"12", "Hill", "555"}}},
      {"an empty address", "Ann\t\t12 Hill\n", {{"Ann", "12", "Hill"}}},
      {"an empty third field", "Ann Lee\t12 Hill\t\n", {{"Ann", "Lee", "12"}}},
      {"one tab", "Ann Lee\t12 Hill\n", {{"Ann", "Lee", "12"}}},
      // The words of an unfinished record carry on, so the next line is no line record.
      {"a pending word blocks the next line",
       "Ann Lee\t12 Hill\nBob\tDale St\t2\nC\tD E\t3\n",
       {{"Ann", "Lee", "12"}, {"Hill", "Bob", "Dale"}, {"St", "2", "C"}, {"D", "E", "3"}}},
      {"after a line record nothing is pending",
       "Ann\t1 Hill\t5\nBob\t2 Dale\t6\n",
       {{"Ann", "1 Hill", "5"}, {"Bob", "2 Dale", "6"}}},
  };
  for (const Case& c : cases) {
    expect_records(c.bytes, c.records, c.what);
  }
}

// Runs of white space are passed over many bytes at a time where they cannot change what is
// read: blank lines, and blanks once a line's field is full or the line is no record. Each
// run here is of every length around the eight bytes taken at once, and the records are the
// same as byte by byte (pieces of 1).
TEST(RecordScanner, WhiteSpaceRunsOfAnyLengthChangeNothingButWhereTheyEnd) {
  struct Case {
    const char* what;
    std::string before;
    std::string run;
    std::string after;
    std::vector<Fields> records;
  };
  const std::vector<Fields> ann_and_bob = {{"Ann", "Hill", "5551234"}, {"Bob", "Dale", "5559876"}};
  const std::string ann = "Ann\tHill\t5551234\r\n";
  const std::string bob = "Bob\tDale\t5559876\r\n";
  const Case cases[] = {
      {"blank lines", ann, "\n", bob, ann_and_bob},
      {"blank lines of CR LF", ann, "\r\n", bob, ann_and_bob},
      {"lines of blanks and tabs", ann, " \t\v\f\r\n", bob, ann_and_bob},
      {"blank lines first", "", "\n", ann + bob, ann_and_bob},
      {"blank lines last", ann + bob, "\r\n", "", ann_and_bob},
      {"blank lines between the words of a record", "Ann\n", "\n", "Hill\n\n5551234\n" + bob,
       ann_and_bob},
      {"blank lines before a line record's blanks",
       ann,
       "\n",
       "  Bob Lee\tDale\t5559876\n",
       {{"Ann", "Hill", "5551234"}, {"  Bob Lee", "Dale", "5559876"}}},
      {"blank lines before the mark", ann, "\n", "\x1A" + bob, {{"Ann", "Hill", "5551234"}}},
      {"blanks between words", "Ann", " ", "Hill 5551234\n" + bob, ann_and_bob},
      {"blanks behind a full name",
       std::string(25, 'n'),
       " ",
       "x\tHill\t555\n",
       {{std::string(21, 'n'), "Hill", "555"}}},
      {"blanks behind the third field",
       "Ann\tHill\t5551234",
       " ",
       "x\n" + bob,
       {{"Ann", "Hill", "5551234"}, {"x", "Bob", "Dale"}}},
      {"tabs and blanks in a line that is no record", "Ann Hill 5551234 Bob\t", "\t ",
       "Dale\t5559876\n", ann_and_bob},
      {"a tab among blanks behind a full name",
       std::string(25, 'n'),
       " ",
       "\t        Hill\t555\n",
       {{std::string(21, 'n'), "        Hill", "555"}}},
      {"blanks and CR behind a full name, before its tab",
       std::string(25, 'n'),
       " \r",
       "\tHill\t555\n",
       {{std::string(21, 'n'), "Hill", "555"}}},
  };
  for (const Case& c : cases) {
    for (const int length : {1, 2, 3, 7, 8, 9, 15, 16, 17, 24, 1000}) {
      std::string run;
      while (run.size() < static_cast<std::size_t>(length) * c.run.size()) {
        run += c.run;
      }
      expect_records(c.before + run + c.after, c.records,
                     std::string(c.what) + ", " + std::to_string(length) + " times");
    }
  }
}

// A byte next to white space in value, alone among blank lines, is a word all the same.
TEST(RecordScanner, AByteNextToWhiteSpaceAmongBlankLinesIsAWord) {
  const std::string blank_lines(9, '\n');
  for (const char byte :
       {'\x08', '\x0E', '\x1F', '!', '\x7F', '\x80', '\x89', '\x8A', '\x8D', '\xA0', '\xFF'}) {
    const std::string word(1, byte);
    std::string bytes = "Ann\tHill\t5551234\n";
    bytes += blank_lines;
    bytes += word;
    bytes += blank_lines;
    bytes += "Bob\tDale\t5559876\n";
    expect_records(bytes, {{"Ann", "Hill", "5551234"}, {word, "Bob", "Dale"}},
                   "byte " + std::to_string(static_cast<unsigned char>(byte)));
  }
}

TEST(RecordScanner, KeepsEachFieldToOneByteOverItsLimit) {
  struct Case {
    std::size_t name;
    std::size_t address;
    std::size_t phone;
  };
  const Case cases[] = {{20, 100, 15}, {21, 101, 16}, {5000, 5000, 5000}};
  for (const Case& c : cases) {
    const std::string bytes = std::string(c.name, 'n') + " " + std::string(c.address, 'a') + " " +
                              std::string(c.phone, '9') + "\n";
    const std::vector<Fields> records = scan(bytes);
    ASSERT_EQ(records.size(), 1U) << c.name;
    EXPECT_EQ(records[0].name, std::string(std::min<std::size_t>(c.name, 21), 'n'));
    EXPECT_EQ(records[0].address, std::string(std::min<std::size_t>(c.address, 101), 'a'));
    EXPECT_EQ(records[0].phone, std::string(std::min<std::size_t>(c.phone, 16), '9'));
  }
}

TEST(RecordScanner, LongWordEndsAtItsFirstSeparatorWhereverItStands) {
  for (std::size_t length = 21; length < 64; ++length) {
    for (const char separator : {' ', '\t', '\n', '\v', '\f'}) {
      const std::string bytes = std::string(length, '\xFF') + separator + "a b\n";
      expect_records(bytes, {{std::string(21, '\xFF'), "a", "b"}},
                     "separator " + std::to_string(separator) + " at " + std::to_string(length));
    }
    // A CR inside the word is dropped and the word goes on; the end mark ends the data.
    expect_records(std::string(length, 'x') + "\ry a b\n", {{std::string(21, 'x'), "a", "b"}},
                   "CR at " + std::to_string(length));
    expect_records(std::string(length, 'x') + "\x1A a b\n", {},
                   "end mark at " + std::to_string(length));
  }
}

TEST(RecordScanner, KeepsLineRecordFieldsToOneByteOverTheirLimits) {
  const std::string bytes =
      std::string(30, 'n') + " x\t" + std::string(300, 'a') + " y\t" + std::string(40, '9') + "\n";
  const std::vector<Fields> records = scan(bytes);
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0],
            (Fields{std::string(21, 'n'), std::string(101, 'a'), std::string(16, '9')}));
}

TEST(RecordScanner, GivesNoMoreThanItsLimitAndStopsTakingBytes) {
  const std::string bytes = many_records(150);
  const std::vector<Fields> records = scan(bytes, 0, 101);
  ASSERT_EQ(records.size(), 101U);
  EXPECT_EQ(records[0], (Fields{"N0", "A", "0"}));
  EXPECT_EQ(records[100], (Fields{"N100", "A", "100"}));

  RecordScanner scanner(3);
  std::size_t taken = 0;
  while (!scanner.done()) {
    taken += scanner.feed(std::string_view(bytes).substr(taken));
    while (scanner.take()) {
    }
  }
  EXPECT_EQ(taken, many_records(3).size());
}

TEST(RecordScanner, UndecidedLineOfManyWordsGivesOnlyWhatCanBeAskedFor) {
  std::string words;
  for (int number = 0; number < 3000; ++number) {
    words += "w" + std::to_string(number) + ' ';
  }
  // Without tabs the line is words: the first 101 records of them.
  const std::vector<Fields> records = scan(words + "\n");
  ASSERT_EQ(records.size(), 101U);
  EXPECT_EQ(records[100], (Fields{"w300", "w301", "w302"}));
  // With two tabs at its end the same line is one record, its name far too long.
  const std::vector<Fields> one = scan(words + "\tHill\t5\nBob\tDale\t6\n");
  ASSERT_EQ(one.size(), 2U);
  EXPECT_EQ(one[0], (Fields{"w0 w1 w2 w3 w4 w5 w6 ", "Hill", "5"}));
  EXPECT_EQ(one[1], (Fields{"Bob", "Dale", "6"}));
}

TEST(RecordScanner, LineDecidedAfterTheLimitWasHeldStillDecidesRight) {
  const std::vector<Fields> five_word_records = {{"w0", "w1", "w2"},
                                                 {"w3", "w4", "w5"},
                                                 {"w6", "w7", "w8"},
                                                 {"w9", "w10", "w11"},
                                                 {"w12", "w13", "w14"}};
  struct Case {
    const char* what;
    std::string behind;
    std::vector<Fields> records;  // a name of "" stands for the line's first 21 bytes
  };
  const Case cases[] = {
      {"qualifies", "\tx y\t5\r\n", {{"", "x y", "5"}}},
      {"qualifies at the end of the data", "\tx\t5", {{"", "x", "5"}}},
      {"a long address",
       "\t" + std::string(150, 'a') + "\t5\n",
       {{"", std::string(101, 'a'), "5"}}},
      {"a long third field",
       "\tx\t" + std::string(40, '9') + "\n",
       {{"", "x", std::string(16, '9')}}},
      {"a blank in the third field", "\tx\t" + std::string(40, '9') + " 1\n", five_word_records},
      {"three tabs", "\tx\ty\t5\n", five_word_records},
      {"one tab", "\tx 5\n", five_word_records},
      {"the end mark first", "\tx\x1A\t5\n", five_word_records},
  };
  // Leading blanks move every byte against the eight-byte steps of the scan.
  for (std::size_t blanks = 0; blanks < 9; ++blanks) {
    std::string line(blanks, ' ');
    for (int number = 0; number < 30; ++number) {
      line += "w" + std::to_string(number) + ' ';
    }
    for (const Case& c : cases) {
      std::vector<Fields> expected = c.records;
      for (Fields& record : expected) {
        if (record.name.empty()) {
          record.name = line.substr(0, 21);
        }
      }
      for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{5}}) {
        EXPECT_EQ(scan(line + c.behind, piece, 5), expected)
            << c.what << ", " << blanks << " blanks, pieces of " << piece;
      }
    }
  }
}

TEST(RecordScanner, RecordsBeforeAnUndecidedLineCountAgainstTheLimit) {
  std::string words;
  for (int number = 0; number < 30; ++number) {
    words += "w" + std::to_string(number) + ' ';
  }
  const std::vector<Fields> records = scan(many_records(2) + words + "\n", 0, 5);
  ASSERT_EQ(records.size(), 5U);
  EXPECT_EQ(records[4], (Fields{"w6", "w7", "w8"}));
}

TEST(RecordFormat, EntriesComeBackThroughWriterAndReader) {
  struct Entry {
    std::string name;
    std::string address;
    std::int64_t phone;
  };
  const std::vector<std::vector<Entry>> tables = {
      {},
      {{"Ann", "Hill", 5551234}, {"Bob", "Dale", 5559876}},
      {{"Ann Lee", "12 Hill St", -5}, {"Bob", "Dale", 0}, {"Cy Young", "Dock", 2147483647}},
      {{std::string(20, 'N'), std::string(100, 'A'), -2147483647 - 1}},
      {{"  Ann", "Hill  ", 1},
       {"\x8E\xE1",
        "Stra\xE1"
        "e 5",
        2}},
  };
  for (const std::vector<Entry>& entries : tables) {
    std::string bytes;
    std::vector<Fields> expected;
    for (const Entry& entry : entries) {
      bytes += format_record(entry.name, entry.address, entry.phone);
      expected.push_back({entry.name, entry.address, std::to_string(entry.phone)});
    }
    expect_records(bytes, expected, "round trip of " + std::to_string(entries.size()));
    // Appended twice, the records come back twice.
    std::vector<Fields> doubled = expected;
    doubled.insert(doubled.end(), expected.begin(), expected.end());
    expect_records(bytes + bytes, doubled, "doubled " + std::to_string(entries.size()));
  }
}

TEST(RecordFormat, PhoneTextsComeBackAsTheirWholeNumbers) {
  struct Case {
    const char* text;
    std::int64_t stored;
  };
  const Case cases[] = {{"4294967295", 4294967295},
                        {"4294967296", 4294967296},
                        {"5551234567", 5551234567},
                        {"999999999999999", 999999999999999},
                        {"-99999999999999", -99999999999999},
                        {"555-1234", 555},
                        {"+5551234", 5551234},
                        {"0555", 555},  // leading zeros are not kept
                        {"letters", 0}};
  for (const Case& c : cases) {
    const std::vector<Fields> records = scan(std::string("Ann\tHill\t") + c.text + "\r\n");
    ASSERT_EQ(records.size(), 1U) << c.text;
    const std::int64_t stored = phone_from_text(records[0].phone);
    EXPECT_EQ(stored, c.stored) << c.text;
    EXPECT_EQ(format_record("Ann", "Hill", stored),
              "Ann\tHill\t" + std::to_string(c.stored) + "\r\n");
  }
}

}  // namespace
}  // namespace addressbook
