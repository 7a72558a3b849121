#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/contact.h"

namespace addressbook {

// Cuts a stream of vCard 2.1, 3.0 or 4.0 text into contacts, in as many pieces as the bytes
// come. Folded lines are joined, quoted-printable values and the character sets of 2.1
// decoded, groups before property names passed over, properties other than FN, N, ADR, LABEL
// and TEL ignored, and cards inside a card (2.1's AGENT) skipped.
//
// Memory stays bounded whatever the bytes: of a line only its first bytes are kept, enough to
// know that a value was longer than any entry holds.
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
  void append(std::string_view bytes);
  void end_physical_line();
  void end_logical_line();
  void process_line(std::string_view line);
  void property(std::string_view name, std::string_view parameters, std::string_view value);
  void begin_card();
  void end_card();
  void fail(std::size_t line, std::string message);

  std::size_t line_ = 1;  // the physical line being read
  bool at_line_start_ = true;
  bool soft_break_ = false;  // the last line ended in a quoted-printable soft line break
  char last_byte_ = '\0';    // of the physical line, kept or not

  std::string logical_;  // the logical line so far, at most its first bytes
  bool logical_cut_ = false;
  std::size_t logical_line_ = 1;

  int depth_ = 0;  // 0 outside a card, 1 in a card, more inside a card within it
  Contact card_;
  bool have_formatted_name_ = false;
  bool have_structured_name_ = false;
  ContactText structured_name_;
  int phone_rank_ = 0;
  int address_rank_ = 0;
  int label_rank_ = 0;
  ContactText label_;
  int label_count_ = 0;

  std::deque<Contact> ready_;
  std::optional<ReadFailure> failure_;
};

}  // namespace addressbook
