#include "dbfile/record_format.h"

namespace addressbook {

namespace {

constexpr int kWordsPerRecord = 3;

enum class ByteKind : std::uint8_t { word, blank, tab, line_feed, carriage_return, end_mark };

constexpr std::array<ByteKind, 256> make_byte_kinds() {
  std::array<ByteKind, 256> kinds{};
  kinds[' '] = ByteKind::blank;
  kinds['\v'] = ByteKind::blank;
  kinds['\f'] = ByteKind::blank;
  kinds['\t'] = ByteKind::tab;
  kinds['\n'] = ByteKind::line_feed;
  kinds['\r'] = ByteKind::carriage_return;
  kinds[0x1A] = ByteKind::end_mark;
  return kinds;
}

constexpr std::array<ByteKind, 256> kByteKinds = make_byte_kinds();

ByteKind kind_of(char byte) {
  return kByteKinds[static_cast<std::uint8_t>(byte)];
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

std::string format_record(std::string_view name, std::string_view address, std::int32_t phone) {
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

std::size_t RecordScanner::feed(std::string_view bytes) {
  std::size_t position = 0;
  while (position < bytes.size() && ready_.empty() && !done()) {
    const char byte = bytes[position++];
    switch (kind_of(byte)) {
      case ByteKind::word:
        word_byte(byte);
        // The rest of a word that no field keeps any more only has to be passed over.
        if (word_saturated() && line_field_saturated()) {
          while (position < bytes.size() && kind_of(bytes[position]) == ByteKind::word) {
            ++position;
          }
        }
        break;
      case ByteKind::blank:
        end_word();
        blank(byte);
        break;
      case ByteKind::tab:
        end_word();
        tab();
        break;
      case ByteKind::line_feed:
        end_line();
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

bool RecordScanner::word_saturated() const {
  return field_full(words_, word_count_);
}

bool RecordScanner::line_field_saturated() const {
  return !line_may_be_record_ || field_full(line_, tabs_);
}

}  // namespace addressbook
