#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/contact.h"

namespace addressbook {

// Cuts a stream of vCard 2.1, 3.0 or 4.0 text into contacts, in as many pieces as the bytes
// come. Lines end in CR LF, LF or CR alone. Folded lines are joined, quoted-printable values
// and the character sets of 2.1 decoded (8-bit text without one, if not UTF-8, as
// Windows-1252), groups before property names joined to their X-ABLabel, and cards inside a
// card (2.1's AGENT) skipped. FN (else N), every TEL and every ADR (else LABEL) are read with
// their TYPE, PREF and label, and the first UID; other properties with text are named as
// unplaced. 2.1 escapes only ";" with a backslash, later versions also backslash, comma and
// line break.
//
// Memory stays bounded whatever the bytes: of a line only its first bytes are kept, enough to
// know that a value was longer than any entry holds, and of a card only so many properties of
// each name.
class VcardReader {
 public:
  // False once the bytes are found not to be vCards; nothing more is read then.
  bool feed(std::string_view bytes);
  // The end of the stream: a card still open is a failure.
  bool finish();
  // The next complete card, in stream order.
  std::optional<Contact> take();
  const std::optional<ReadFailure>& failure() const { return failure_; }

 private:
  // A property kept until the card ends, when its version is known.
  struct Property {
    std::string group;  // upper case; empty for none
    std::string name;   // upper case
    std::string parameters;
    std::string value;  // at most its first kKeptValueBytes
    bool cut = false;
  };

  void append(std::string_view bytes);
  void end_physical_line();
  // Whether the logical line so far is a property with a quoted-printable value. Its name and
  // parameters are read once, as the line grows, up to the colon that ends them.
  bool value_is_quoted_printable();
  void end_logical_line();
  void process_line(std::string_view line);
  void property(std::string_view group, std::string_view name, std::string_view parameters,
                std::string_view value);
  // What a phone or an address property asks of a table entry, its text aside.
  ContactValue standing(const Property& property) const;
  void begin_card();
  void end_card();
  void fail(std::size_t line, std::string message);

  std::size_t line_ = 1;  // the physical line being read
  bool at_line_start_ = true;
  bool after_carriage_return_ = false;  // a line feed next is the end of the same line
  bool soft_break_ = false;             // the last line ended in a quoted-printable soft line break
  char last_byte_ = '\0';               // of the physical line, kept or not

  std::string logical_;  // the logical line so far, at most its first bytes
  bool logical_cut_ = false;
  std::size_t logical_line_ = 1;
  std::size_t head_scanned_ = 0;  // bytes of logical_ searched for the colon after the name
  bool head_in_quotes_ = false;
  std::optional<bool> quoted_printable_;  // known once that colon is found

  int depth_ = 0;  // 0 outside a card, 1 in a card, more inside a card within it
  Contact card_;
  bool version_21_ = false;
  std::vector<Property> properties_;  // FN, N, ADR, LABEL, TEL and X-ABLABEL, in order

  std::deque<Contact> ready_;
  std::optional<ReadFailure> failure_;
};

}  // namespace addressbook
