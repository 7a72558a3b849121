#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/contact.h"

namespace addressbook {

// Cuts a stream of comma-separated values into contacts, in as many pieces as the bytes come.
// The first row names the columns: a name column ("name", "full name", "display name"), and
// any address and phone columns ("address", "home address", "phone", "mobile", ...), in any
// order and any case; other columns are ignored. Fields may be quoted, with quotes doubled
// inside; rows end with CR LF or LF. Rows with no text at all are passed over; an address over
// several lines becomes one.
//
// Memory stays bounded whatever the bytes: of each field only its first bytes are kept.
class CsvReader {
 public:
  // False once the bytes are found not to be such a table; nothing more is read then.
  bool feed(std::string_view bytes);
  // The end of the stream: an open quote is a failure, as is a stream without a header.
  bool finish();
  std::optional<Contact> take();
  const std::optional<ReadFailure>& failure() const { return failure_; }

 private:
  enum class Column { other, name, address, phone };
  enum class State { field_start, unquoted, quoted, quote_in_quoted };

  void field_byte(char byte);
  void end_field();
  void end_row();
  void header_row();
  void data_row();
  void fail(std::size_t line, std::string message);

  State state_ = State::field_start;
  std::size_t line_ = 1;
  std::size_t row_line_ = 1;  // where the current row begins
  bool header_done_ = false;

  std::string field_;  // at most its first bytes
  bool field_cut_ = false;
  std::size_t field_index_ = 0;
  bool row_has_text_ = false;

  std::vector<Column> columns_;   // from the header; only as many as name a column we read
  std::vector<ContactText> row_;  // fields of columns we read, by column
  std::deque<Contact> ready_;
  std::optional<ReadFailure> failure_;
};

}  // namespace addressbook
