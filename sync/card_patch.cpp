#include "sync/card_patch.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "exchange/blanks.h"
#include "exchange/contact_entry.h"
#include "exchange/vcard_lines.h"
#include "exchange/vcard_reader.h"
#include "exchange/vcard_writer.h"
#include "sync/card_entry.h"
#include "text/cp437.h"

namespace addressbook {

namespace {

constexpr std::string_view kNoAddress = "-";

// One logical line of the card: the physical lines it spans, its text unfolded.
struct Line {
  std::size_t begin = 0;  // byte offsets in the card, the line end included
  std::size_t end = 0;
  std::size_t number = 0;  // the physical line it starts on
  std::string text;
  std::string name;  // its property's name in upper case, without a group
  std::string head;  // what stands before the value: group, name and parameters
  int depth = 0;     // 1 for the card's own properties
};

bool same_letters(std::string_view one, std::string_view other) {
  if (one.size() != other.size()) return false;
  for (std::size_t index = 0; index < one.size(); ++index) {
    const auto upper = [](char byte) {
      return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
    };
    if (upper(one[index]) != upper(other[index])) return false;
  }
  return true;
}

std::string upper_case(std::string_view text) {
  std::string upper(text);
  for (char& byte : upper) {
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
  }
  return upper;
}

std::string_view without_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// The card's lines as the reader cuts them, each with the bytes it spans.
std::vector<Line> logical_lines(std::string_view card) {
  std::vector<Line> lines;
  int depth = 0;
  VcardLines splitter;
  splitter.feed(card);
  splitter.finish();
  while (const VcardLine* read = splitter.next()) {
    Line line;
    line.begin = read->begin;
    line.end = read->end;
    line.number = read->number;
    line.text = std::string(read->text);
    if (const std::optional<VcardProperty> property = property_of_line(line.text)) {
      line.head = std::string(property->head);
      line.name = upper_case(property->name);
      const std::string_view value = without_blanks_around(property->value);
      // As the reader counts them: inside a card any BEGIN opens and any END closes.
      if (line.name == "BEGIN" && (depth > 0 || same_letters(value, "VCARD"))) {
        line.depth = ++depth;
      } else if (line.name == "END" && depth > 0) {
        line.depth = depth--;
      } else {
        line.depth = depth;
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// The head of a line without the parameters that say how its old value was written, or what
// it was (the printed address of a 4.0 ADR).
std::string head_for_new_value(std::string_view head, bool version_21, bool non_ascii) {
  std::string kept;
  std::size_t start = 0;
  bool first = true;
  bool quoted = false;
  for (std::size_t index = 0; index <= head.size(); ++index) {
    if (index < head.size() && head[index] == '"') quoted = !quoted;
    if (index < head.size() && (head[index] != ';' || quoted)) continue;
    const std::string_view part = head.substr(start, index - start);
    start = index + 1;
    const std::string upper = upper_case(without_blanks_around(part));
    const bool drop = !first && (upper.starts_with("ENCODING=") || upper.starts_with("CHARSET=") ||
                                 upper == "QUOTED-PRINTABLE" || upper == "BASE64" || upper == "B" ||
                                 upper == "8BIT" || upper.starts_with("LABEL="));
    if (!drop) {
      if (!first) kept.push_back(';');
      kept.append(part);
    }
    first = false;
  }
  if (version_21 && non_ascii) kept.append(";CHARSET=UTF-8");
  return kept;
}

bool has_non_ascii(std::string_view text) {
  for (const char byte : text) {
    if (static_cast<unsigned char>(byte) >= 0x80) return true;
  }
  return false;
}

// Text for a value, escaped as the card's version reads it back: 2.1 escapes only ";".
std::string escaped(std::string_view text, bool version_21) {
  if (!version_21) return escape_vcard_text(text);
  std::string out;
  for (const char byte : text) {
    if (byte == ';') out.push_back('\\');
    out.push_back(byte);
  }
  return out;
}

class Patcher {
 public:
  Patcher(std::string_view card, const BookRecord& record, CardFields fields)
      : card_(card), record_(record), fields_(fields), lines_(logical_lines(card)) {}

  std::optional<std::string> run() {
    if (!find_lines()) return std::nullopt;
    std::vector<std::optional<std::string>> replaced(lines_.size());
    std::string added;
    if (fields_.name) {
      const std::string name = glyphs_as_utf8(record_.name);
      if (name_line_) {
        replaced[*name_line_] = new_line(lines_[*name_line_].head, escaped(name, version_21_));
      } else {
        added += new_line("FN", escaped(name, version_21_));
      }
      if (structured_line_) {
        replaced[*structured_line_] =
            new_line(lines_[*structured_line_].head, vcard_structured_name(record_.name));
      }
    }
    if (fields_.address) {
      const bool none = record_.address == kNoAddress;
      const std::string value =
          ";;" + escaped(glyphs_as_utf8(record_.address), version_21_) + ";;;;";
      if (address_line_) {
        replaced[*address_line_] =
            none ? "" : new_line(address_from_label_ ? "ADR" : lines_[*address_line_].head, value);
      } else if (!none) {
        added += new_line("ADR", value);
      }
    }
    if (fields_.phone) {
      const bool none = record_.phone == 0;
      std::string value = std::to_string(record_.phone);
      if (phone_line_) {
        const Line& line = lines_[*phone_line_];
        const std::string_view old =
            without_blanks_around(std::string_view(line.text).substr(line.head.size() + 1));
        if (old.size() >= 4 && same_letters(old.substr(0, 4), "TEL:")) value = "tel:" + value;
        replaced[*phone_line_] = none ? "" : new_line(line.head, value);
      } else if (!none) {
        added += new_line("TEL", value);
      }
    }
    std::string patched;
    patched.reserve(card_.size() + added.size() + 64);
    for (std::size_t index = 0; index < lines_.size(); ++index) {
      const Line& line = lines_[index];
      if (index == *end_line_) patched += added;
      if (replaced[index]) {
        patched += *replaced[index];
        // A lone CR now before the LF that starts the next line would make the two one line
        // end: the next line would lose its own start, and a folded line behind it join ours.
        if (!patched.empty() && patched.back() == '\r' && line.end < card_.size() &&
            card_[line.end] == '\n') {
          patched.push_back('\n');
        }
      } else {
        patched.append(card_.substr(line.begin, line.end - line.begin));
      }
    }
    return patched;
  }

 private:
  bool find_lines() {
    int cards = 0;
    for (std::size_t index = 0; index < lines_.size(); ++index) {
      const Line& line = lines_[index];
      if (line.name == "BEGIN" && line.depth == 1) {
        ++cards;
        line_end_ = card_.substr(line.begin, line.end - line.begin);
        line_end_ = line_end_.substr(without_line_end(line_end_).size());
      } else if (line.name == "END" && line.depth == 1) {
        if (!end_line_) end_line_ = index;
      } else if (line.depth != 1) {
        continue;
      } else if (line.name == "VERSION") {
        version_21_ = without_blanks_around(
                          std::string_view(line.text).substr(line.head.size() + 1)) == "2.1";
      } else if (line.name == "FN" && !name_line_) {
        // As the reader takes a name: the first FN with any value, blanks too.
        if (line.text.size() > line.head.size() + 1) {
          name_line_ = index;
        }
      } else if (line.name == "N" && !structured_line_) {
        structured_line_ = index;
      }
    }
    if (cards != 1 || !end_line_) return false;
    // The number and the address the book kept are on the lines the reader read them from.
    VcardReader reader;
    reader.feed(card_);
    reader.finish();
    const std::optional<Contact> contact = reader.take();
    if (!contact) return false;
    if (!contact->phones.empty()) {
      phone_line_ = line_at(contact->phones[chosen_value(contact->phones)].line);
    }
    if (!contact->addresses.empty()) {
      address_line_ = line_at(contact->addresses[chosen_value(contact->addresses)].line);
      // A card without ADR has its address in LABEL, which then gives way to an ADR.
      address_from_label_ = address_line_ && lines_[*address_line_].name == "LABEL";
    }
    if (line_end_.empty()) line_end_ = "\r\n";
    return true;
  }

  // The card's own line that starts on that physical line.
  std::optional<std::size_t> line_at(std::size_t number) const {
    for (std::size_t index = 0; index < lines_.size(); ++index) {
      if (lines_[index].number == number && lines_[index].depth == 1) return index;
    }
    return std::nullopt;
  }

  // A logical line of head and value, folded, ending as the card's lines do.
  std::string new_line(std::string_view head, std::string_view value) const {
    // A line that starts with a blank would go on the line before it: a line folded onto an
    // empty one holds the blank that stayed.
    head.remove_prefix(std::min(head.find_first_not_of(" \t"), head.size()));
    const std::string line =
        head_for_new_value(head, version_21_, has_non_ascii(value)) + ":" + std::string(value);
    std::string folded = fold_vcard_line(line);
    if (line_end_ == "\r\n") return folded;
    std::string ended;
    for (std::size_t index = 0; index < folded.size(); ++index) {
      if (folded[index] == '\r' && index + 1 < folded.size() && folded[index + 1] == '\n') {
        ended.append(line_end_);
        ++index;
      } else {
        ended.push_back(folded[index]);
      }
    }
    return ended;
  }

  std::string_view card_;
  const BookRecord& record_;
  CardFields fields_;
  std::vector<Line> lines_;
  bool version_21_ = false;
  std::string_view line_end_;
  std::optional<std::size_t> end_line_;
  std::optional<std::size_t> name_line_;
  std::optional<std::size_t> structured_line_;
  std::optional<std::size_t> address_line_;
  bool address_from_label_ = false;
  std::optional<std::size_t> phone_line_;
};

}  // namespace

CardFields fields_changed(const BookRecord& before, const BookRecord& after) {
  return CardFields{before.name != after.name, before.address != after.address,
                    before.phone != after.phone};
}

namespace {

// Whether the patched card is one card that reads back with the record's changed fields; a
// field taken out may leave another of the card's in its place.
bool reads_back_as(std::string_view patched, const BookRecord& record, CardFields fields) {
  VcardReader reader;
  if (!reader.feed(patched) || !reader.finish()) return false;
  const std::optional<Contact> contact = reader.take();
  if (!contact || reader.take()) return false;
  const BookRecord read = entry_of_card(*contact).record;
  const BookRecord expected = record_from_its_card(record);
  return (!fields.name || read.name == expected.name) &&
         (!fields.address || record.address == kNoAddress || read.address == expected.address) &&
         (!fields.phone || record.phone == 0 || read.phone == expected.phone);
}

}  // namespace

std::optional<std::string> patch_card(std::string_view card, const BookRecord& record,
                                      CardFields fields) {
  std::optional<std::string> patched = Patcher(card, record, fields).run();
  // Lines the patcher read otherwise than the reader does would put the record in the wrong
  // place: a card that does not read back as the record is left as it is.
  if (patched && fields.any() && !reads_back_as(*patched, record, fields)) return std::nullopt;
  return patched;
}

}  // namespace addressbook
