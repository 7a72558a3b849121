#include "console/line_buffer.h"

#include <limits>

#include "text/white_space.h"

namespace addressbook {

void LineBuffer::append_line(std::string_view typed) {
  if (empty()) {
    text_.clear();
    position_ = 0;
  }
  text_.append(typed);
  text_.push_back('\n');
}

void LineBuffer::discard() {
  text_.clear();
  position_ = 0;
}

std::optional<std::string> LineBuffer::take_line() {
  if (empty()) return std::nullopt;
  const std::size_t end = text_.find('\n', position_);
  std::string line = text_.substr(position_, end - position_);
  position_ = end + 1;
  return line;
}

bool LineBuffer::skip_white_space() {
  while (!empty() && is_white_space(peek())) ++position_;
  return !empty();
}

std::optional<std::string> LineBuffer::take_trimmed_line() {
  if (!skip_white_space()) return std::nullopt;
  const std::size_t start = position_;
  position_ = text_.find('\n', position_);
  std::size_t end = position_;
  while (end > start && (text_[end - 1] == ' ' || text_[end - 1] == '\t')) --end;
  return text_.substr(start, end - start);
}

std::optional<LineBuffer::Number> LineBuffer::take_number() {
  if (!skip_white_space()) return std::nullopt;
  bool negative = false;
  if (peek() == '+' || peek() == '-') {
    negative = peek() == '-';
    ++position_;
  }
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t accumulated = 0;
  bool any_digit = false;
  while (!empty() && peek() >= '0' && peek() <= '9') {
    any_digit = true;
    const auto digit = static_cast<std::uint64_t>(peek() - '0');
    ++position_;
    if (accumulated > (kLargest - digit) / 10) {
      // Reading stops behind the digit that overflowed; later digits stay for the next read.
      return Number{true, negative ? std::numeric_limits<std::int64_t>::min()
                                   : std::numeric_limits<std::int64_t>::max()};
    }
    accumulated = accumulated * 10 + digit;
  }
  if (!any_digit) return Number{};
  if (negative) accumulated = 0U - accumulated;
  return Number{true, static_cast<std::int64_t>(accumulated)};
}

}  // namespace addressbook
