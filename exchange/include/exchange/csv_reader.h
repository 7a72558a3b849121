#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/contact.h"
#include "exchange/csv_columns.h"

namespace addressbook {

// Cuts a stream of comma-separated values into contacts, in as many pieces as the bytes come.
// The first row names the columns (column_meaning), in any order; a UTF-8 byte-order mark
// before it is skipped. Fields are separated by commas, or by semicolons or tabs when the
// first row has one of them and no comma. Fields may be quoted, with quotes doubled inside;
// rows end with CR LF, LF or CR alone. Rows with no text at all are passed over.
//
// The name is the full or display name, else the given, middle and family names joined with
// a blank. Each group of address columns gives one address: the formatted one, else street,
// further street lines, post office box, city, region, postal code and country joined with
// ", ". Every phone column gives its numbers, Google's "a ::: b" two of them. Fields are
// UTF-8, or else Windows-1252; columns without a meaning that hold text are named as
// unplaced.
//
// Memory stays bounded whatever the bytes: of each field only its first bytes are kept.
class CsvReader {
 public:
  // False once the bytes are found not to be such a table; nothing more is read then.
  bool feed(std::string_view bytes);
  // The end of the stream: an open quote is a failure, as is a first row that names no
  // column this reader understands.
  bool finish();
  std::optional<Contact> take();
  const std::optional<ReadFailure>& failure() const { return failure_; }

 private:
  enum class State { field_start, unquoted, quoted, quote_in_quoted };

  struct Column {
    ColumnMeaning meaning;
    std::string header;     // as the first row writes it, for naming an unplaced column
    std::size_t group = 0;  // of an address or a phone and its label, by meaning.group
  };

  void wait_for_header(std::string_view bytes);
  void choose_separator();
  void consume(std::string_view bytes);
  void line_end(char byte);
  void field_byte(char byte);
  void end_field();
  void end_row();
  void header_row();
  void data_row();
  void fail(std::size_t line, std::string message);

  // Until the first row has ended, its bytes wait here, so the separator can be chosen.
  std::string header_bytes_;
  bool header_quoted_ = false;
  std::size_t header_scanned_ = 0;
  bool separator_known_ = false;
  char separator_ = ',';

  State state_ = State::field_start;
  bool after_carriage_return_ = false;
  std::size_t line_ = 1;
  std::size_t row_line_ = 1;  // where the current row begins
  bool header_done_ = false;

  std::string field_;  // at most its first bytes
  bool field_cut_ = false;
  bool field_has_text_ = false;
  std::size_t field_index_ = 0;
  bool row_has_text_ = false;

  std::vector<Column> columns_;     // from the header; at most a bounded number
  std::size_t groups_ = 0;          // distinct groups among the columns
  std::vector<ContactText> row_;    // the fields of columns with a meaning, by column
  std::vector<bool> row_unplaced_;  // columns without a meaning that hold text in this row
  std::deque<Contact> ready_;
  std::optional<ReadFailure> failure_;
};

}  // namespace addressbook
