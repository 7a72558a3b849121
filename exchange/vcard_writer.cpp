/*
 * Turns one address book entry into the text of a vCard 4.0. vcard_of_entry builds the properties
 * one by one, converting name and address to UTF-8 and escaping them before the separators are
 * added, so a semicolon inside a name cannot split it into two parts. Each property then passes
 * through fold_vcard_line, which also ends it with CRLF.
 */
#include "exchange/vcard_writer.h"

#include <cstddef>

#include "exchange/blanks.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace addressbook {

namespace {

constexpr std::size_t kFoldedLineBytes = 75;

}  // namespace

std::string vcard_structured_name(std::string_view name) {
  name = without_blanks_around(name);
  const std::size_t blank = name.find_last_of(' ');
  if (blank == std::string_view::npos) {
    return escape_vcard_text(glyphs_as_utf8(name)) + ";;;;";
  }
  // The last word goes first, as the family name: "Ann May Lee" gives "Lee;Ann May;;;".
  return escape_vcard_text(glyphs_as_utf8(name.substr(blank + 1))) + ';' +
         escape_vcard_text(glyphs_as_utf8(without_blanks_around(name.substr(0, blank)))) + ";;;";
}

std::string escape_vcard_text(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char byte : text) {
    switch (byte) {
      case '\\':
      case ',':
      case ';':
        escaped.push_back('\\');
        escaped.push_back(byte);
        break;
      case '\n':
        escaped.append("\\n");
        break;
      default:
        escaped.push_back(byte);
        break;
    }
  }
  return escaped;
}

// A line of 160 ASCII bytes is cut into pieces of 75, 74 and 11.
std::string fold_vcard_line(std::string_view line) {
  std::string folded;
  folded.reserve(line.size() + line.size() / 32 + 2);
  std::size_t room = kFoldedLineBytes;
  std::size_t start = 0;
  while (line.size() - start > room) {
    std::size_t end = start + room;
    // Moves the cut back to where a character starts, so the fold does not split it; line[end]
    // exists because more than room bytes remain.
    while (end > start && is_utf8_continuation(line[end])) {
      --end;
    }
    // Bytes that are no UTF-8 at all, kept as a card had them, are cut where the room ends.
    if (end == start) {
      end = start + room;
    }
    folded.append(line.substr(start, end - start));
    folded.append("\r\n ");
    start = end;
    room = kFoldedLineBytes - 1;  // the blank that marks a continuation counts
  }
  folded.append(line.substr(start));
  folded.append("\r\n");
  return folded;
}

std::string vcard_of_entry(std::string_view name, std::string_view address, std::int64_t phone,
                           std::string_view uid) {
  std::string card = "BEGIN:VCARD\r\nVERSION:4.0\r\n";
  card += fold_vcard_line("UID:" + std::string(uid));
  card += fold_vcard_line("FN:" + escape_vcard_text(glyphs_as_utf8(name)));
  card += fold_vcard_line("N:" + vcard_structured_name(name));
  // The address fills the third of seven parts, the street.
  card += fold_vcard_line("ADR:;;" + escape_vcard_text(glyphs_as_utf8(address)) + ";;;;");
  card += fold_vcard_line("TEL:" + std::to_string(phone));
  card += "END:VCARD\r\n";
  return card;
}

}  // namespace addressbook
