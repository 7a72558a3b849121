#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/contact.h"
#include "exchange/vcard_lines.h"

namespace addressbook {

// Cuts a stream of vCard 2.1, 3.0 or 4.0 text into contacts, in as many pieces as the bytes
// come, its lines as VcardLines cuts them. Quoted-printable values and the character sets of
// 2.1 are decoded (8-bit text without one, if not UTF-8, as Windows-1252), groups before property
// names joined to their X-ABLabel, and cards inside a card (2.1's AGENT) skipped. FN (else N),
// every TEL and every ADR (else LABEL) are read with their TYPE, PREF and label, and the first UID;
// other properties with text are named as unplaced. 2.1 escapes only ";" with a backslash, later
// versions also backslash, comma and line break.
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
    std::size_t line = 0;  // the physical line it starts on
  };

  void read_lines();
  void process_line(const VcardLine& logical);
  void property(std::string_view group, std::string_view name, std::string_view parameters,
                std::string_view value);
  // What a phone or an address property asks of a table entry, its text aside.
  ContactValue standing(const Property& property) const;
  void begin_card();
  void end_card();
  void fail(std::size_t line, std::string message);

  // A logical line keeps its property name, its parameters and the kept part of its value.
  static constexpr std::size_t kKeptLineBytes = 2 * kKeptValueBytes;
  VcardLines lines_{kKeptLineBytes};
  std::size_t logical_line_ = 1;  // the physical line the line being read starts on
  bool logical_cut_ = false;

  int depth_ = 0;  // 0 outside a card, 1 in a card, more inside a card within it
  Contact card_;
  bool version_21_ = false;
  std::vector<Property> properties_;  // FN, N, ADR, LABEL, TEL and X-ABLABEL, in order

  std::deque<Contact> ready_;
  std::optional<ReadFailure> failure_;
};

}  // namespace addressbook
