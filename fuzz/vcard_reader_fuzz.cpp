// Any bytes as a vCard file, alone or behind the start of a card of each version; and any bytes
// cut into the lines every vCard reader reads.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/vcard_lines.h"
#include "exchange/vcard_reader.h"
#include "fuzz/contact_fuzz.h"
#include "tests/exchange/read_in_pieces.h"
#include "text/utf8.h"

namespace {

using addressbook::CutLine;
using addressbook::lines_in_pieces;

constexpr std::array<std::string_view, 3> kCardStarts = {
    "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:",
    "BEGIN:VCARD\rVERSION:3.0\rFN:",
    "BEGIN:VCARD\nVERSION:4.0\nitem1.TEL;TYPE=cell,pref:",
};

// The lines are the same in any pieces; they follow one another and make up the whole stream;
// none holds a line end; a line kept short is the start of the line kept whole.
void check_lines(std::string_view bytes, std::size_t piece) {
  using addressbook::fuzzing::require;
  constexpr std::size_t kKept = 64;
  const std::vector<CutLine> whole = lines_in_pieces(bytes, bytes.size() + 1, std::string::npos);
  require(lines_in_pieces(bytes, piece, std::string::npos) == whole);
  const std::vector<CutLine> kept = lines_in_pieces(bytes, piece, kKept);
  require(kept.size() == whole.size());
  std::size_t begin = 0;
  for (std::size_t index = 0; index < whole.size(); ++index) {
    const CutLine& line = whole[index];
    require(line.begin == begin && line.end > line.begin && !line.cut);
    require(line.text.find_first_of("\r\n") == std::string::npos);
    require(line.text.size() <= line.end - line.begin);
    begin = line.end;
    const CutLine& short_line = kept[index];
    require(short_line.begin == line.begin && short_line.end == line.end &&
            short_line.number == line.number);
    const bool mark = line.number == 1 && bytes.starts_with(addressbook::kByteOrderMark);
    const std::string raw = (mark ? std::string(addressbook::kByteOrderMark) : "") + line.text;
    std::string_view start = std::string_view(raw).substr(0, kKept);
    if (mark && start.starts_with(addressbook::kByteOrderMark)) {
      start.remove_prefix(addressbook::kByteOrderMark.size());
    }
    require(short_line.text == start);
    if (!short_line.cut) require(short_line.text == line.text);
  }
  require(begin == bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  addressbook::fuzzing::check_reader<addressbook::VcardReader>(data, size, kCardStarts);
  if (size > 0) {
    check_lines(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1),
                data[0] % 16 + 1);
  }
  return 0;
}
