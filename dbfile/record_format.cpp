#include "dbfile/record_format.h"

#include <bit>
#include <cstring>
#include <limits>

namespace addressbook {

namespace {

constexpr int kWordsPerRecord = 3;
constexpr std::uint8_t kEndOfFileMark = 0x1A;

enum class ByteKind : std::uint8_t { word, blank, tab, line_feed, carriage_return, end_mark };

constexpr std::array<ByteKind, 256> make_byte_kinds() {
  std::array<ByteKind, 256> kinds{};
  kinds[' '] = ByteKind::blank;
  kinds['\v'] = ByteKind::blank;
  kinds['\f'] = ByteKind::blank;
  kinds['\t'] = ByteKind::tab;
  kinds['\n'] = ByteKind::line_feed;
  kinds['\r'] = ByteKind::carriage_return;
  kinds[kEndOfFileMark] = ByteKind::end_mark;
  return kinds;
}

constexpr std::array<ByteKind, 256> kByteKinds = make_byte_kinds();

ByteKind kind_of(char byte) {
  return kByteKinds[static_cast<std::uint8_t>(byte)];
}

// Every byte that ends or changes a word is 0x20 or below.
constexpr std::uint8_t kAboveSpecialBytes = 0x21;

// Long runs are tested eight bytes at a time, so a word or a line of a gigabyte is passed
// over at memory speed.
constexpr std::uint64_t kOnes = 0x0101010101010101U;
constexpr std::uint64_t kHighBits = 0x8080808080808080U;
constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7FU;

std::uint64_t eight_at(std::string_view bytes, std::size_t position) {
  std::uint64_t eight = 0;
  std::memcpy(&eight, bytes.data() + position, sizeof eight);
  return eight;
}

// Non-zero when one of the eight bytes is below limit, which is at most 0x80.
constexpr std::uint64_t any_below(std::uint64_t eight, std::uint8_t limit) {
  return (eight - kOnes * limit) & ~eight & kHighBits;
}

constexpr std::uint64_t any_equal(std::uint64_t eight, std::uint8_t value) {
  return any_below(eight ^ (kOnes * value), 1);
}

// The bytes equal to value, each marked by its high bit. No borrow runs from one byte into
// the next, so every mark is exact, where any_equal only tells whether there is one.
constexpr std::uint64_t bytes_equal(std::uint64_t eight, std::uint8_t value) {
  const std::uint64_t differ = eight ^ (kOnes * value);
  return ~(((differ & kLowBits) + kLowBits) | differ | kLowBits);
}

// The bytes from low to high, both below 0x80, each marked by its high bit.
constexpr std::uint64_t bytes_between(std::uint64_t eight, std::uint8_t low, std::uint8_t high) {
  const std::uint64_t low_seven = eight & kLowBits;
  const std::uint64_t at_least_low = low_seven + kOnes * static_cast<std::uint8_t>(0x80 - low);
  const std::uint64_t above_high = low_seven + kOnes * static_cast<std::uint8_t>(0x7F - high);
  return at_least_low & ~above_high & ~eight & kHighBits;
}

// Blank, tab, line feed, vertical tab, form feed, carriage return: 0x09 to 0x0D and 0x20.
constexpr std::uint64_t white_space_bytes(std::uint64_t eight) {
  return bytes_between(eight, '\t', '\r') | bytes_equal(eight, ' ');
}

// Blank, vertical tab, form feed and carriage return: the bytes that change nothing once a
// line's field is full; with tabs_too, tabs as well, for a line that is no record.
constexpr std::uint64_t quiet_bytes(std::uint64_t eight, bool tabs_too) {
  return bytes_between(eight, '\v', '\r') | bytes_equal(eight, ' ') |
         (tabs_too ? bytes_equal(eight, '\t') : 0);
}

// Which of the eight bytes, in the order they stand, is the last one marked.
std::size_t last_marked(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(63 - std::countl_zero(marks)) / 8;
  } else {
    return 7 - static_cast<std::size_t>(std::countr_zero(marks)) / 8;
  }
}

bool room_for_eight(std::string_view bytes, std::size_t position) {
  return bytes.size() - position >= sizeof(std::uint64_t);
}

// The position of the first byte from position on whose kind keep refuses, or the end.
template <typename Keep>
std::size_t skip_kinds(std::string_view bytes, std::size_t position, Keep keep) {
  while (position < bytes.size() && keep(kind_of(bytes[position]))) {
    ++position;
  }
  return position;
}

// The position of the first byte from position on that is not a word byte, or the end.
std::size_t skip_word_bytes(std::string_view bytes, std::size_t position) {
  while (room_for_eight(bytes, position) &&
         any_below(eight_at(bytes, position), kAboveSpecialBytes) == 0) {
    position += sizeof(std::uint64_t);
  }
  return skip_kinds(bytes, position, [](ByteKind kind) { return kind == ByteKind::word; });
}

// The position of the first byte from position on that ends a field of a line record or the
// line: a tab, a line feed, the end mark, or a blank where blanks are not allowed.
std::size_t skip_inside_line_field(std::string_view bytes, std::size_t position,
                                   bool blanks_allowed) {
  if (blanks_allowed) {
    while (room_for_eight(bytes, position)) {
      const std::uint64_t eight = eight_at(bytes, position);
      if ((any_equal(eight, '\t') | any_equal(eight, '\n') | any_equal(eight, kEndOfFileMark)) !=
          0) {
        break;
      }
      position += sizeof eight;
    }
  } else {
    position = skip_word_bytes(bytes, position);
  }
  return skip_kinds(bytes, position, [blanks_allowed](ByteKind kind) {
    return kind == ByteKind::word || kind == ByteKind::carriage_return ||
           (kind == ByteKind::blank && blanks_allowed);
  });
}

// From the start of a line, white space up to the last line feed of its run changes nothing:
// each line of it is blank, or blanks and tabs alone, and none is a record. The position
// behind that line feed, or position itself when the run holds none.
std::size_t skip_blank_lines(std::string_view bytes, std::size_t position) {
  std::size_t behind_last_line_feed = position;
  while (room_for_eight(bytes, position)) {
    const std::uint64_t eight = eight_at(bytes, position);
    if ((~white_space_bytes(eight) & kHighBits) != 0) {
      break;
    }
    if (const std::uint64_t line_feeds = bytes_equal(eight, '\n'); line_feeds != 0) {
      behind_last_line_feed = position + last_marked(line_feeds) + 1;
    }
    position += sizeof eight;
  }
  for (; position < bytes.size(); ++position) {
    const ByteKind kind = kind_of(bytes[position]);
    if (kind == ByteKind::word || kind == ByteKind::end_mark) {
      break;
    }
    if (kind == ByteKind::line_feed) {
      behind_last_line_feed = position + 1;
    }
  }
  return behind_last_line_feed;
}

// The position of the first byte from position on that is not quiet (see quiet_bytes).
std::size_t skip_quiet_bytes(std::string_view bytes, std::size_t position, bool tabs_too) {
  while (room_for_eight(bytes, position) &&
         (~quiet_bytes(eight_at(bytes, position), tabs_too) & kHighBits) == 0) {
    position += sizeof(std::uint64_t);
  }
  return skip_kinds(bytes, position, [tabs_too](ByteKind kind) {
    return kind == ByteKind::blank || kind == ByteKind::carriage_return ||
           (kind == ByteKind::tab && tabs_too);
  });
}

void push_to_field(DatabaseRecord& record, int field, char byte) {
  switch (field) {
    case 0:
      record.name.push(byte);
      break;
    case 1:
      record.address.push(byte);
      break;
    default:
      record.phone.push(byte);
      break;
  }
}

bool field_full(const DatabaseRecord& record, int field) {
  switch (field) {
    case 0:
      return record.name.full();
    case 1:
      return record.address.full();
    default:
      return record.phone.full();
  }
}

void clear(DatabaseRecord& record) {
  record.name.clear();
  record.address.clear();
  record.phone.clear();
}

}  // namespace

std::string format_record(std::string_view name, std::string_view address, std::int64_t phone) {
  std::string bytes;
  bytes.reserve(name.size() + address.size() + 16);
  bytes.append(name);
  bytes.push_back('\t');
  bytes.append(address);
  bytes.push_back('\t');
  bytes.append(std::to_string(phone));
  bytes.append("\r\n");
  return bytes;
}

std::string records_of(const EntryTable& table) {
  std::string bytes;
  for (std::int16_t k = 0; k < table.add_count; ++k) {
    const auto row = static_cast<std::size_t>(k);
    bytes += format_record(table.name[row].view(), table.add[row].view(), table.phone[row]);
  }
  return bytes;
}

std::size_t RecordScanner::feed(std::string_view bytes) {
  std::size_t position = 0;
  while (position < bytes.size() && ready_.empty() && !done()) {
    if (only_line_matters()) {
      position = skip_inside_line_field(bytes, position, tabs_ < 2);
      if (position == bytes.size()) {
        break;
      }
    }
    const char byte = bytes[position++];
    switch (kind_of(byte)) {
      case ByteKind::word:
        word_byte(byte);
        // The rest of a word that no field keeps any more only has to be passed over.
        if (word_saturated() && line_field_saturated()) {
          position = skip_word_bytes(bytes, position);
        }
        break;
      case ByteKind::blank:
        end_word();
        blank(byte);
        position = skip_what_changes_nothing(bytes, position);
        break;
      case ByteKind::tab:
        end_word();
        tab();
        position = skip_what_changes_nothing(bytes, position);
        break;
      case ByteKind::line_feed:
        end_line();
        if (ready_.empty() && !done()) {
          position = skip_blank_lines(bytes, position);
        }
        break;
      case ByteKind::carriage_return:
        break;
      case ByteKind::end_mark:
        end_data();
        break;
    }
  }
  return position;
}

void RecordScanner::finish() {
  end_data();
}

std::optional<DatabaseRecord> RecordScanner::take() {
  if (ready_.empty()) {
    return std::nullopt;
  }
  DatabaseRecord record = ready_.front();
  ready_.pop_front();
  return record;
}

void RecordScanner::word_byte(char byte) {
  in_word_ = true;
  push_to_field(words_, word_count_, byte);
  if (line_may_be_record_) {
    push_to_field(line_, tabs_, byte);
  }
}

void RecordScanner::blank(char byte) {
  if (!line_may_be_record_) {
    return;
  }
  if (tabs_ == 2) {
    // The third field must be one word alone.
    drop_line_record();
  } else {
    push_to_field(line_, tabs_, byte);
  }
}

void RecordScanner::tab() {
  if (!line_may_be_record_) {
    return;
  }
  ++tabs_;
  const bool empty_name = tabs_ == 1 && line_.name.empty();
  const bool empty_address = tabs_ == 2 && line_.address.empty();
  if (empty_name || empty_address || tabs_ > 2) {
    drop_line_record();
  }
}

void RecordScanner::end_word() {
  if (!in_word_) {
    return;
  }
  in_word_ = false;
  if (++word_count_ < kWordsPerRecord) {
    return;
  }
  if (line_may_be_record_) {
    hold(words_);
  } else {
    give(words_);
  }
  clear(words_);
  word_count_ = 0;
}

void RecordScanner::end_line() {
  end_word();
  if (line_may_be_record_) {
    if (tabs_ == 2 && !line_.phone.empty()) {
      // The line's words were its one record; none of them carries on.
      held_.clear();
      clear(words_);
      word_count_ = 0;
      give(line_);
    } else {
      release_held();
    }
  }
  start_line();
}

void RecordScanner::end_data() {
  if (ended_) {
    return;
  }
  end_line();
  ended_ = true;
}

void RecordScanner::start_line() {
  clear(line_);
  tabs_ = 0;
  line_may_be_record_ = word_count_ == 0;
}

void RecordScanner::drop_line_record() {
  line_may_be_record_ = false;
  release_held();
}

void RecordScanner::release_held() {
  for (const DatabaseRecord& record : held_) {
    give(record);
  }
  held_.clear();
}

void RecordScanner::hold(const DatabaseRecord& record) {
  // Records behind the last one that can be given out are never asked for.
  if (given_ + held_.size() < max_records_) {
    held_.push_back(record);
  }
}

void RecordScanner::give(const DatabaseRecord& record) {
  if (given_ == max_records_) {
    return;
  }
  ready_.push_back(record);
  ++given_;
}

std::size_t RecordScanner::skip_what_changes_nothing(std::string_view bytes,
                                                     std::size_t position) const {
  // Behind a blank or a tab no word is under way. Blanks then only go into the line's field,
  // which keeps no more once it is full, and neither they nor tabs touch a line that cannot
  // be one record.
  const bool blanks_change_nothing =
      !line_may_be_record_ || (tabs_ < 2 && field_full(line_, tabs_));
  if (!blanks_change_nothing || !ready_.empty() || done()) {
    return position;
  }
  return skip_quiet_bytes(bytes, position, !line_may_be_record_);
}

bool RecordScanner::only_line_matters() const {
  return line_may_be_record_ && given_ + held_.size() == max_records_ && field_full(line_, tabs_);
}

bool RecordScanner::word_saturated() const {
  return field_full(words_, word_count_);
}

bool RecordScanner::line_field_saturated() const {
  return !line_may_be_record_ || field_full(line_, tabs_);
}

std::size_t count_records(std::string_view bytes, std::size_t max_records) {
  RecordScanner scanner(max_records);
  std::size_t count = 0;
  for (;;) {
    while (scanner.take()) {
      ++count;
    }
    if (scanner.done()) {
      return count;
    }
    if (bytes.empty()) {
      scanner.finish();
      continue;
    }
    bytes.remove_prefix(scanner.feed(bytes));
  }
}

BookEnd book_end(std::string_view bytes) {
  BookEnd end;
  const std::size_t mark = bytes.find(static_cast<char>(kEndOfFileMark));
  end.end_mark = mark != std::string_view::npos;
  bytes = bytes.substr(0, mark);
  RecordScanner scanner(std::numeric_limits<std::size_t>::max());
  while (!bytes.empty()) {
    bytes.remove_prefix(scanner.feed(bytes));
    while (scanner.take()) {
    }
  }
  scanner.finish();
  end.words_waiting = scanner.words_waiting();
  return end;
}

}  // namespace addressbook
