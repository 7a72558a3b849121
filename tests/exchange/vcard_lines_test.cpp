/*
 * Checks that vCard bytes are cut into the same logical lines however they arrive. lines_in_pieces
 * feeds the splitter piece by piece and copies each line before the next call; the results are
 * compared with the shared samples, which give both the raw bytes and the unfolded text. The same
 * samples then go through VcardReader, and a last test covers the edges and lines longer than what
 * is kept.
 */
#include "exchange/vcard_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/contact.h"
#include "exchange/vcard_reader.h"
#include "tests/exchange/line_samples.h"
#include "tests/exchange/read_in_pieces.h"

namespace addressbook {
namespace {

TEST(VcardLines, EachWritersLinesAreCutAsWrittenInAnyPieces) {
  for (const LineSample& sample : line_samples()) {
    const std::string card = joined(sample.lines);
    // Pieces of one byte part each CR from its LF and each line end from the blank of a fold, so
    // the splitter has to wait for the next byte before it can end a line.
    for (const std::size_t piece : {card.size(), std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
      const std::vector<CutLine> lines = lines_in_pieces(card, piece);
      ASSERT_EQ(lines.size(), sample.lines.size()) << sample.what << ", pieces of " << piece;
      // Offsets count raw bytes, with byte order mark, folds and line ends, so each line begins
      // where the one before it ended and the ranges cover the whole card.
      std::size_t begin = 0;
      std::size_t number = 1;
      for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string& written = sample.lines[index];
        EXPECT_EQ(lines[index].text, sample.texts[index]) << sample.what << ", line " << index;
        EXPECT_EQ(lines[index].begin, begin) << sample.what << ", line " << index;
        EXPECT_EQ(lines[index].end, begin + written.size()) << sample.what << ", line " << index;
        EXPECT_EQ(lines[index].number, number) << sample.what << ", line " << index;
        EXPECT_FALSE(lines[index].cut);
        begin += written.size();
        // A physical line ends at each CR LF, and at each LF or CR alone.
        for (std::size_t at = 0; at < written.size(); ++at) {
          number += static_cast<std::size_t>(
              written[at] == '\n' ||
              (written[at] == '\r' && (at + 1 == written.size() || written[at + 1] != '\n')));
        }
      }
    }
  }
}

TEST(VcardLines, TheReaderReadsEachWritersCard) {
  for (const LineSample& sample : line_samples()) {
    const Read read = read_in_pieces<VcardReader>(joined(sample.lines), 3);
    // The message is read only when the assertion fails, that is when there is a failure to read
    // it from.
    ASSERT_FALSE(read.failure) << sample.what << ": " << read.failure->message;
    ASSERT_EQ(read.contacts.size(), 1U) << sample.what;
    ASSERT_EQ(read.contacts[0].addresses.size(), 1U) << sample.what;
    EXPECT_EQ(read.contacts[0].addresses[0].text.text, sample.address_read) << sample.what;
  }
}

TEST(VcardLines, TheLastLineNeedsNoLineEndAndALongOneIsCut) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"no line end at the end", "FN:A\r\nEND:VCARD", {"FN:A", "END:VCARD"}},
      {"a line end alone is one empty line", "\r\n", {""}},
      {"nothing is no line", "", {}},
      {"a fold at the very start goes on the first line", " FN:A\r\n", {"FN:A"}},
      {"a soft break needs quoted-printable in the head", "NOTE:a=\r\nb\r\n", {"NOTE:a=", "b"}},
      {"quoted-printable in the value is no soft break",
       "NOTE:QUOTED-PRINTABLE=\r\nb",
       {"NOTE:QUOTED-PRINTABLE=", "b"}},
      {"a colon in quotes does not end the head",
       "NOTE;X=\"a:b\";QUOTED-PRINTABLE:c=\r\nd",
       {"NOTE;X=\"a:b\";QUOTED-PRINTABLE:cd"}},
      {"a byte order mark only on the first line",
       "\xEF\xBB\xBFN:a\n\xEF\xBB\xBFN:b",
       {"N:a", "\xEF\xBB\xBFN:b"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts;
    for (const CutLine& line : lines_in_pieces(c.bytes, 1)) texts.push_back(line.text);
    EXPECT_EQ(texts, c.texts) << c.what;
  }
  const std::vector<CutLine> long_line =
      lines_in_pieces("NOTE:" + std::string(20, 'x') + "\r\n x=\r\n", 5, 8);
  // The limit shortens the text to 8 bytes, but end still counts what was read: 5 + 20 + 2 for the
  // first physical line and 3 + 2 for the second are 32.
  ASSERT_EQ(long_line.size(), 1U);
  EXPECT_EQ(long_line[0].text, "NOTE:xxx");
  EXPECT_TRUE(long_line[0].cut);
  EXPECT_EQ(long_line[0].end, 32U);
  // A head longer than what is kept still names quoted-printable: the lines are cut as when
  // all is kept.
  const std::string long_head = "NOTE;X-" + std::string(20, 'x') + ";QUOTED-PRINTABLE:a=\r\nb\r\n";
  const std::vector<CutLine> head_cut = lines_in_pieces(long_head, 3, 8);
  // The second physical line belongs to the first through the soft break. Judged by the 8 kept
  // bytes alone, the head would not show its encoding and "b" would be a line of its own.
  ASSERT_EQ(head_cut.size(), 1U);
  EXPECT_TRUE(head_cut[0].cut);
  EXPECT_EQ(head_cut[0].end, long_head.size());
}

}  // namespace
}  // namespace addressbook
