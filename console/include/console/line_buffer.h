#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace addressbook {

// Standard input from the keyboard: the unread rest of the lines typed so far, each ended by
// a line feed. Reads take from the front; what a read leaves is what the next read sees first.
// A read that finds the buffer used up answers "need a line", and the console has the user
// type one before asking again.
class LineBuffer {
 public:
  bool empty() const { return position_ == text_.size(); }
  void append_line(std::string_view typed);
  // flushall: the unread rest is thrown away.
  void discard();

  // gets: the next line without its line end. Needs a line when empty.
  std::optional<std::string> take_line();

  // A name: skips white space across lines, then takes the rest of the line without its
  // trailing blanks and tabs, so a name with blanks is read whole. The line end stays.
  std::optional<std::string> take_trimmed_line();

  // scanf "%ld" at 64 bits: skips white space across lines, one optional sign, then decimal
  // digits accumulated as an unsigned 64-bit number. Past 2^64 - 1 reading stops behind the
  // digit that overflowed and the value is the largest (or, after "-", the smallest) signed
  // 64-bit number; otherwise the 64 bits read as two's complement, negated after "-".
  struct Number {
    bool stored = false;  // false: no digit followed; the stopping character stays
    std::int64_t value = 0;
  };
  std::optional<Number> take_number();

 private:
  // Skips white space; false when the buffer ran out first.
  bool skip_white_space();
  char peek() const { return text_[position_]; }

  std::string text_;
  std::size_t position_ = 0;
};

}  // namespace addressbook
