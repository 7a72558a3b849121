#include "sync/sync_state.h"

#include <charconv>
#include <set>

#include "dbfile/database_path.h"
#include "exchange/contact.h"
#include "model/entry_table.h"
#include "sync/card_folder.h"
#include "text/hex.h"

namespace addressbook {

namespace {

constexpr std::string_view kFirstLine = "addressbook sync state 1";
constexpr std::string_view kFormatName = "addressbook sync state ";
constexpr std::string_view kEmptyField = "-";
constexpr std::size_t kHashDigits = 40;
constexpr std::size_t kMostFields = 8;      // of a record line
constexpr std::size_t kMostWhyBytes = 200;  // of why a file was skipped

bool written_as_it_is(char byte) {
  return byte >= '!' && byte <= '~' && byte != '%';
}

void append_field(std::string& line, std::string_view bytes) {
  line.push_back(' ');
  if (bytes.empty()) {
    line.append(kEmptyField);
    return;
  }
  for (const char byte : bytes) {
    // A field of one dash alone would read as an empty one.
    if (written_as_it_is(byte) && bytes != kEmptyField) {
      line.push_back(byte);
    } else {
      const auto code = static_cast<unsigned char>(byte);
      line.push_back('%');
      append_hex(line, code, true);
    }
  }
}

std::optional<std::string> decoded_field(std::string_view field) {
  if (field == kEmptyField) {
    return std::string();
  }
  if (field.empty()) {
    return std::nullopt;
  }
  std::string bytes;
  for (std::size_t index = 0; index < field.size(); ++index) {
    const char byte = field[index];
    if (byte == '%') {
      if (index + 2 >= field.size()) {
        return std::nullopt;
      }
      const int high = hex_value(field[index + 1]);
      const int low = hex_value(field[index + 2]);
      if (high < 0 || low < 0) {
        return std::nullopt;
      }
      bytes.push_back(static_cast<char>(high * 16 + low));
      index += 2;
    } else if (written_as_it_is(byte)) {
      bytes.push_back(byte);
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

// The line's fields, up to one more than any line has, which is enough to refuse it: a line of
// blanks alone costs no memory for each of them.
std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t blank = line.find(' '); blank != std::string_view::npos;
       blank = line.find(' ', start)) {
    fields.push_back(line.substr(start, blank - start));
    start = blank + 1;
    if (fields.size() > kMostFields) {
      return fields;
    }
  }
  fields.push_back(line.substr(start));
  return fields;
}

// A text a database field can hold: not empty, within its limit, without the bytes that end a
// field or the data.
bool is_field_text(std::string_view text, int limit) {
  return !text.empty() && chkstrdig(text, limit) == 0 &&
         text.find_first_of(std::string_view("\0\t\n\r\x1A", 5)) == std::string_view::npos;
}

bool is_hash(std::string_view text) {
  return text.size() == kHashDigits &&
         text.find_first_not_of(kLowerHexDigits) == std::string_view::npos;
}

std::optional<std::int64_t> phone_of(std::string_view text) {
  std::int64_t phone = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), phone);
  // Only the number's own written form, as a record has it.
  if (error != std::errc() || end != text.data() + text.size() || std::to_string(phone) != text) {
    return std::nullopt;
  }
  return phone;
}

// Reads a state line by line; the first problem found ends it.
class StateParser {
 public:
  StateRead parse(std::string_view bytes) {
    StateRead read;
    read.state = SyncState{};
    if (bytes.empty()) {
      return read;
    }
    state_ = &*read.state;
    std::size_t start = 0;
    while (start < bytes.size() && problem_.empty()) {
      ++line_number_;
      const std::size_t end = bytes.find('\n', start);
      if (end == std::string_view::npos) {
        problem_ = "the last line has no line end: the file was cut short";
        break;
      }
      line(bytes.substr(start, end - start));
      start = end + 1;
    }
    if (problem_.empty() && line_number_ < 2) {
      ++line_number_;
      problem_ = "no folder line";
    }
    if (!problem_.empty()) {
      read.state.reset();
      read.line = line_number_;
      read.problem = problem_;
    }
    return read;
  }

 private:
  void line(std::string_view text) {
    if (line_number_ == 1) {
      if (text != kFirstLine) {
        problem_ = text.starts_with(kFormatName) ? "written by another version of the program"
                                                 : "not a state file of this program";
      }
      return;
    }
    const std::vector<std::string_view> fields = fields_of(text);
    std::vector<std::string> values;
    for (std::size_t index = 1; index < fields.size(); ++index) {
      std::optional<std::string> value = decoded_field(fields[index]);
      if (!value) {
        problem_ = "field " + std::to_string(index + 1) + " is not written as a field is";
        return;
      }
      values.push_back(std::move(*value));
    }
    if (line_number_ == 2) {
      folder(fields.front(), values);
    } else if (fields.front() == "record") {
      record(values);
    } else if (fields.front() == "outside") {
      outside(values);
    } else if (fields.front() == "skipped") {
      skipped(values);
    } else {
      problem_ = "neither a record, a card outside the book nor a file skipped";
    }
  }

  void folder(std::string_view keyword, const std::vector<std::string>& values) {
    if (keyword != "folder" || values.size() != 1) {
      problem_ = "not the folder line";
    } else if (!is_usable_path(values[0])) {
      problem_ = "no folder";
    } else {
      state_->folder = values[0];
    }
  }

  void record(const std::vector<std::string>& values) {
    if (values.size() != 6 && values.size() != 7) {
      problem_ = "a record line needs 7 fields, or 8";
      return;
    }
    if (state_->records.size() == static_cast<std::size_t>(kMaxEntries)) {
      problem_ = "more records than a book holds";
      return;
    }
    SyncedRecord synced;
    synced.uid = values[0];
    synced.file = values[1];
    synced.card_hash = values[2];
    synced.record.name = values[3];
    synced.record.address = values[4];
    const std::optional<std::int64_t> phone = phone_of(values[5]);
    if (values.size() == 7) {
      synced.unread_hash = values[6];
    }
    if (synced.uid.size() > kKeptValueBytes) {
      problem_ = "a UID longer than a card's";
    } else if (!card_file(synced.file) || !hash(synced.card_hash) ||
               (values.size() == 7 && !hash(synced.unread_hash))) {
      return;
    } else if (!is_field_text(synced.record.name, kNameLimit)) {
      problem_ = "a name that a book cannot hold";
    } else if (!is_field_text(synced.record.address, kAddressLimit)) {
      problem_ = "an address that a book cannot hold";
    } else if (!phone) {
      problem_ = "a phone number that a book cannot hold";
    } else {
      synced.record.phone = *phone;
      state_->records.push_back(std::move(synced));
    }
  }

  void outside(const std::vector<std::string>& values) {
    if (values.size() != 2) {
      problem_ = "a line of a card outside the book needs 3 fields";
      return;
    }
    if (card_file(values[0]) && hash(values[1])) {
      state_->outside.push_back(OutsideCard{values[0], values[1]});
    }
  }

  void skipped(const std::vector<std::string>& values) {
    if (values.size() != 2) {
      problem_ = "a line of a file skipped needs 3 fields";
    } else if (!is_card_file_name(values[0])) {
      problem_ = "not the name of a card file";
    } else if (!skipped_.insert(values[0]).second) {
      problem_ = "a file skipped named a second time";
    } else if (values[1].empty() || values[1].size() > kMostWhyBytes) {
      problem_ = "no reason a file was skipped";
    } else {
      state_->skipped.push_back(SkippedFile{values[0], values[1]});
    }
  }

  bool card_file(const std::string& name) {
    if (!is_card_file_name(name)) {
      problem_ = "not the name of a card file";
      return false;
    }
    if (!files_.insert(name).second) {
      problem_ = "a card file named a second time";
      return false;
    }
    return true;
  }

  bool hash(std::string_view text) {
    if (!is_hash(text)) {
      problem_ = "not the digest of a card";
      return false;
    }
    return true;
  }

  SyncState* state_ = nullptr;
  std::size_t line_number_ = 0;
  std::string problem_;
  std::set<std::string> files_;
  std::set<std::string> skipped_;
};

}  // namespace

std::string format_sync_state(const SyncState& state) {
  std::string text(kFirstLine);
  text.append("\nfolder");
  append_field(text, state.folder);
  text.push_back('\n');
  for (const SyncedRecord& synced : state.records) {
    text.append("record");
    append_field(text, synced.uid);
    append_field(text, synced.file);
    append_field(text, synced.card_hash);
    append_field(text, synced.record.name);
    append_field(text, synced.record.address);
    append_field(text, std::to_string(synced.record.phone));
    if (!synced.unread_hash.empty()) {
      append_field(text, synced.unread_hash);
    }
    text.push_back('\n');
  }
  for (const OutsideCard& card : state.outside) {
    text.append("outside");
    append_field(text, card.file);
    append_field(text, card.card_hash);
    text.push_back('\n');
  }
  for (const SkippedFile& file : state.skipped) {
    text.append("skipped");
    append_field(text, file.file);
    append_field(text, file.why);
    text.push_back('\n');
  }
  return text;
}

StateRead parse_sync_state(std::string_view bytes) {
  return StateParser().parse(bytes);
}

std::filesystem::path sync_state_path(const std::filesystem::path& database) {
  const std::filesystem::path folder = database.parent_path();
  return folder / ("." + database.filename().string() + ".sync");
}

}  // namespace addressbook
