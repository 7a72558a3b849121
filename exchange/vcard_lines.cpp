#include "exchange/vcard_lines.h"

#include <algorithm>

#include "exchange/blanks.h"
#include "text/utf8.h"

namespace addressbook {

namespace {

char upper(char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
}

bool is_line_end(char byte) {
  return byte == '\n' || byte == '\r';
}

}  // namespace

void VcardLines::feed(std::string_view bytes) {
  input_offset_ += input_.size();
  input_ = bytes;
  position_ = 0;
}

const VcardLine* VcardLines::next() {
  if (given_) {
    given_ = false;
    open_ = false;
    if (next_begin_) {
      open_line(*next_begin_);
      next_begin_.reset();
    }
  }
  while (position_ < input_.size()) {
    if (after_carriage_return_) {
      after_carriage_return_ = false;
      if (input_[position_] == '\n') {
        ++position_;  // CR LF ends one line
        continue;
      }
    }
    if (at_line_start_) {
      const char first = input_[position_];
      const std::size_t here = input_offset_ + position_;
      at_line_start_ = false;
      if (soft_break_) {
        // The value carries on right here, blanks and all.
        soft_break_ = false;
      } else if (first == ' ' || first == '\t') {
        if (!open_) open_line(here);
        ++position_;  // a folded line: the blank only marks it
        continue;
      } else if (open_) {
        next_begin_ = here;
        return give(here);
      } else {
        open_line(here);
      }
    }
    const auto* start = input_.begin() + static_cast<std::ptrdiff_t>(position_);
    const auto stop =
        static_cast<std::size_t>(std::find_if(start, input_.end(), is_line_end) - input_.begin());
    append(input_.substr(position_, stop - position_));
    position_ = stop;
    if (stop < input_.size()) {
      after_carriage_return_ = input_[stop] == '\r';
      end_physical_line();
      ++position_;
    }
  }
  if (finished_ && open_) {
    return give(input_offset_ + input_.size());
  }
  return nullptr;
}

void VcardLines::open_line(std::size_t begin) {
  open_ = true;
  logical_.clear();
  line_ = VcardLine{};
  line_.number = physical_line_;
  line_.begin = begin;
  head_scanned_ = 0;
  head_in_quotes_ = false;
  mark_matched_ = 0;
  names_mark_ = false;
  quoted_printable_.reset();
}

void VcardLines::append(std::string_view bytes) {
  if (bytes.empty()) {
    return;
  }
  last_byte_ = bytes.back();
  const std::size_t room = kept_bytes_ - logical_.size();
  logical_.append(bytes.substr(0, room));
  if (bytes.size() > room) {
    line_.cut = true;
    // What the line's head says of its value counts however long the head is: bytes not kept
    // are read for it now.
    value_is_quoted_printable();
    for (const char byte : bytes.substr(room)) {
      if (quoted_printable_) break;
      read_head(byte);
    }
  }
}

void VcardLines::end_physical_line() {
  ++physical_line_;
  at_line_start_ = true;
  // A quoted-printable value that ends in "=" goes on at the start of the next line. Once a
  // line is cut nothing more of it is kept, so a kept "=" at the end is not this one.
  if (last_byte_ == '=' && value_is_quoted_printable()) {
    if (!line_.cut && !logical_.empty() && logical_.back() == '=') {
      logical_.pop_back();
    }
    soft_break_ = true;
  }
  last_byte_ = '\0';
}

bool VcardLines::value_is_quoted_printable() {
  for (; !quoted_printable_ && head_scanned_ < logical_.size(); ++head_scanned_) {
    read_head(logical_[head_scanned_]);
  }
  return quoted_printable_.value_or(false);
}

void VcardLines::read_head(char byte) {
  constexpr std::string_view kMark = "QUOTED-PRINTABLE";
  if (byte == '"') {
    head_in_quotes_ = !head_in_quotes_;
  } else if (byte == ':' && !head_in_quotes_) {
    quoted_printable_ = names_mark_;
    return;
  }
  // The mark's bytes matched so far; it has no prefix that is also its suffix, so a byte that
  // breaks the match can only start it again.
  if (upper(byte) == kMark[mark_matched_]) {
    ++mark_matched_;
  } else {
    mark_matched_ = upper(byte) == kMark[0] ? 1 : 0;
  }
  if (mark_matched_ == kMark.size()) {
    names_mark_ = true;
    mark_matched_ = 0;
  }
}

const VcardLine* VcardLines::give(std::size_t end) {
  line_.text = logical_;
  if (line_.number == 1 && line_.text.starts_with(kByteOrderMark)) {
    line_.text.remove_prefix(kByteOrderMark.size());
  }
  line_.end = end;
  given_ = true;
  return &line_;
}

std::size_t colon_outside_quotes(std::string_view line) {
  bool quoted = false;
  for (std::size_t index = 0; index < line.size(); ++index) {
    if (line[index] == '"') {
      quoted = !quoted;
    } else if (line[index] == ':' && !quoted) {
      return index;
    }
  }
  return std::string_view::npos;
}

std::optional<VcardProperty> property_of_line(std::string_view line) {
  const std::size_t colon = colon_outside_quotes(line);
  if (colon == std::string_view::npos) {
    return std::nullopt;
  }
  VcardProperty property;
  property.head = line.substr(0, colon);
  property.value = line.substr(colon + 1);
  const std::size_t first_parameter = property.head.find(';');
  property.name = without_blanks_around(property.head.substr(0, first_parameter));
  if (const std::size_t dot = property.name.rfind('.'); dot != std::string_view::npos) {
    property.group = property.name.substr(0, dot);
    property.name.remove_prefix(dot + 1);
  }
  if (first_parameter != std::string_view::npos) {
    property.parameters = property.head.substr(first_parameter + 1);
  }
  return property;
}

}  // namespace addressbook
