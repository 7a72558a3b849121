#include "exchange/csv_reader.h"

#include <algorithm>
#include <array>

#include "exchange/code_page_text.h"
#include "exchange/contact_entry.h"

namespace addressbook {

namespace {

// Columns behind these are never read: a header cannot make the reader hold more.
constexpr std::size_t kMaxColumns = 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr std::array<std::string_view, 5> kNameColumns = {"name", "full name", "display name",
                                                          "formatted name", "fn"};
constexpr std::array<std::string_view, 7> kAddressColumns = {
    "address",        "home address",   "work address", "business address",
    "postal address", "street address", "label"};
constexpr std::array<std::string_view, 12> kPhoneColumns = {
    "phone",      "phone number",   "telephone",     "tel",
    "mobile",     "mobile phone",   "cell phone",    "home phone",
    "work phone", "business phone", "primary phone", "other phone"};

std::string column_key(std::string_view header) {
  const std::size_t first = header.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  header = header.substr(first, header.find_last_not_of(" \t") - first + 1);
  std::string key;
  for (const char byte : header) {
    key.push_back(byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte);
  }
  return key;
}

template <std::size_t Count>
bool among(const std::array<std::string_view, Count>& names, std::string_view key) {
  return std::find(names.begin(), names.end(), key) != names.end();
}

}  // namespace

bool CsvReader::feed(std::string_view bytes) {
  for (std::size_t position = 0; position < bytes.size() && !failure_; ++position) {
    const char byte = bytes[position];
    switch (state_) {
      case State::field_start:
        if (byte == '"') {
          state_ = State::quoted;
        } else if (byte == ',') {
          end_field();
        } else if (byte == '\n') {
          end_field();
          end_row();
        } else if (byte != '\r') {
          state_ = State::unquoted;
          field_byte(byte);
        }
        break;
      case State::unquoted:
        if (byte == ',') {
          end_field();
          state_ = State::field_start;
        } else if (byte == '\n') {
          end_field();
          end_row();
          state_ = State::field_start;
        } else if (byte != '\r') {
          field_byte(byte);
        }
        break;
      case State::quoted:
        if (byte == '"') {
          state_ = State::quote_in_quoted;
        } else {
          if (byte == '\n') ++line_;
          field_byte(byte);
        }
        break;
      case State::quote_in_quoted:
        if (byte == '"') {
          field_byte('"');
          state_ = State::quoted;
        } else if (byte == ',') {
          end_field();
          state_ = State::field_start;
        } else if (byte == '\n') {
          end_field();
          end_row();
          state_ = State::field_start;
        } else if (byte != '\r') {
          fail(line_, "text after the closing quote of a field");
        }
        break;
    }
  }
  return !failure_;
}

bool CsvReader::finish() {
  if (failure_) {
    return false;
  }
  if (state_ == State::quoted) {
    fail(row_line_, "a quoted field that begins in this row has no closing quote");
    return false;
  }
  if (state_ != State::field_start || field_index_ > 0) {
    end_field();
    end_row();
    state_ = State::field_start;
  }
  return !failure_;
}

std::optional<Contact> CsvReader::take() {
  if (ready_.empty()) {
    return std::nullopt;
  }
  Contact contact = std::move(ready_.front());
  ready_.pop_front();
  return contact;
}

void CsvReader::field_byte(char byte) {
  if (header_done_ &&
      (field_index_ >= columns_.size() || columns_[field_index_] == Column::other)) {
    row_has_text_ = true;
    return;
  }
  if (field_.size() < kKeptValueBytes) {
    field_.push_back(byte);
  } else {
    field_cut_ = true;
  }
}

void CsvReader::end_field() {
  if (!header_done_) {
    if (columns_.size() < kMaxColumns) {
      std::string_view header = field_;
      if (columns_.empty() && header.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        header.remove_prefix(kByteOrderMark.size());
      }
      const std::string key = column_key(header);
      Column column = Column::other;
      if (among(kNameColumns, key)) column = Column::name;
      if (among(kAddressColumns, key)) column = Column::address;
      if (among(kPhoneColumns, key)) column = Column::phone;
      columns_.push_back(column);
    }
  } else if (field_index_ < columns_.size() && columns_[field_index_] != Column::other) {
    ContactText& text = row_[field_index_];
    text.invalid = false;
    text.text = valid_utf8(field_, text.invalid);
    text.cut = field_cut_;
    if (!field_.empty()) row_has_text_ = true;
  }
  field_.clear();
  field_cut_ = false;
  ++field_index_;
}

void CsvReader::end_row() {
  if (!header_done_) {
    header_row();
  } else {
    data_row();
  }
  field_index_ = 0;
  row_has_text_ = false;
  ++line_;
  row_line_ = line_;
}

void CsvReader::header_row() {
  if (std::find(columns_.begin(), columns_.end(), Column::name) == columns_.end()) {
    fail(row_line_, "the first row names no name column (name, full name or display name)");
    return;
  }
  header_done_ = true;
  row_.resize(columns_.size());
}

void CsvReader::data_row() {
  if (row_has_text_) {
    Contact contact;
    contact.line = row_line_;
    for (std::size_t index = 0; index < columns_.size(); ++index) {
      ContactText& text = row_[index];
      if (text.text.empty() && !text.cut && !text.invalid) {
        continue;
      }
      switch (columns_[index]) {
        case Column::name:
          if (contact.name.text.empty()) contact.name = std::move(text);
          break;
        case Column::address:
          if (contact.address_count++ == 0) {
            text.text = address_on_one_line(text.text);
            contact.address = std::move(text);
          }
          break;
        case Column::phone:
          if (contact.phone_count++ == 0) contact.phone = std::move(text);
          break;
        case Column::other:
          break;
      }
    }
    ready_.push_back(std::move(contact));
  }
  for (ContactText& text : row_) {
    text = ContactText{};
  }
}

void CsvReader::fail(std::size_t line, std::string message) {
  if (!failure_) {
    failure_ = ReadFailure{line, std::move(message)};
  }
}

}  // namespace addressbook
