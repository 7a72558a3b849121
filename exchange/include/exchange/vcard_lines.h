#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace addressbook {

// One logical line of vCard text: its physical lines joined, without their line ends.
struct VcardLine {
  std::string_view text;   // its first kept bytes; good until the splitter is used again
  bool cut = false;        // it was longer than the bytes kept
  std::size_t number = 1;  // the physical line it starts on, counted from 1
  std::size_t begin = 0;   // where its first physical line starts in the stream
  std::size_t end = 0;     // just past its last line end, where the next line starts
};

// Cuts vCard text into logical lines, in as many pieces as the bytes come, the one rule by
// which every part of the program reads a card's lines. A line ends in CR LF, LF or CR alone.
// A line that starts with a blank or a tab goes on the one before, without that blank; so does
// any line after a quoted-printable value that ends in "=" (a soft line break), the "=" taken
// out. The stream's first line loses a byte order mark. Every line is given, empty ones too,
// so that the lines and the bytes between them make up the whole stream.
class VcardLines {
 public:
  // Of each line only its first kept_bytes are kept, so memory stays bounded.
  explicit VcardLines(std::size_t kept_bytes = std::numeric_limits<std::size_t>::max())
      : kept_bytes_(kept_bytes) {}

  // The stream's next bytes, which must stay as they are until next() gives nothing.
  void feed(std::string_view bytes);
  // The end of the stream: the line still open is complete.
  void finish() { finished_ = true; }
  // The next complete line; nothing until more bytes come or the stream ends.
  const VcardLine* next();

 private:
  void open_line(std::size_t begin);
  void append(std::string_view bytes);
  void end_physical_line();
  // Whether the logical line so far is a property with a quoted-printable value. Its name and
  // parameters are read once, as the line grows, up to the colon that ends them.
  bool value_is_quoted_printable();
  void read_head(char byte);
  const VcardLine* give(std::size_t end);

  std::size_t kept_bytes_;
  std::string_view input_;
  std::size_t position_ = 0;       // in input_
  std::size_t input_offset_ = 0;   // of input_ in the stream
  std::size_t physical_line_ = 1;  // the physical line being read
  bool at_line_start_ = true;
  bool after_carriage_return_ = false;  // a line feed next is the end of the same line
  bool soft_break_ = false;             // the last line ended in a quoted-printable soft break
  char last_byte_ = '\0';               // of the physical line, kept or not
  bool finished_ = false;

  bool open_ = false;   // a logical line is being read
  bool given_ = false;  // line_ was given: the next call starts the line after it
  std::optional<std::size_t> next_begin_;  // where the line after the one given starts
  std::string logical_;
  VcardLine line_;
  std::size_t head_scanned_ = 0;  // bytes of logical_ searched for the colon after the name
  bool head_in_quotes_ = false;
  std::size_t mark_matched_ = 0;          // bytes of "QUOTED-PRINTABLE" just read in the head
  bool names_mark_ = false;               // the head read so far names it
  std::optional<bool> quoted_printable_;  // known once that colon is found
};

// Where a property's name and parameters end: the first colon outside double quotes.
std::size_t colon_outside_quotes(std::string_view line);

// A logical line read as a property: "GROUP.NAME;PARAMETERS:VALUE".
struct VcardProperty {
  std::string_view head;        // all before the colon
  std::string_view group;       // empty for none
  std::string_view name;        // as written, without the blanks around it
  std::string_view parameters;  // after the first ";" of the head; empty for none
  std::string_view value;       // all after the colon
};

// Nothing for a line without a colon outside quotes, which is no property.
std::optional<VcardProperty> property_of_line(std::string_view line);

}  // namespace addressbook
