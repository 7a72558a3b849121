#include "exchange/csv_reader.h"

#include <algorithm>
#include <array>

#include "exchange/blanks.h"
#include "exchange/code_page_text.h"
#include "exchange/contact_entry.h"
#include "text/utf8.h"

namespace addressbook {

namespace {

// Columns behind these are never read: a header cannot make the reader hold more.
constexpr std::size_t kMaxColumns = 1024;
// A first row longer than this is cut into fields as it is, whatever separator it holds.
constexpr std::size_t kMaxHeaderBytes = std::size_t{1024} * 1024;
// Google writes several values of one field into one cell between these.
constexpr std::string_view kGoogleValueSeparator = ":::";

constexpr std::size_t kFirstAddressPart = static_cast<std::size_t>(ColumnRole::street);
constexpr std::size_t kAddressParts =
    static_cast<std::size_t>(ColumnRole::country) - kFirstAddressPart + 1;

bool is_name(ColumnRole role) {
  return role == ColumnRole::full_name || role == ColumnRole::given_name ||
         role == ColumnRole::middle_name || role == ColumnRole::family_name;
}

bool is_address(ColumnRole role) {
  return role >= ColumnRole::formatted_address && role <= ColumnRole::country;
}

void join(ContactText& joined, const ContactText& part, std::string_view separator) {
  const std::string_view text = without_blanks_around(part.text);
  append_part(joined.text, text, separator);
  joined.cut = joined.cut || part.cut;
  joined.invalid = joined.invalid || part.invalid;
  joined.trimmed =
      joined.trimmed || part.trimmed || (!text.empty() && text.size() != part.text.size());
}

bool holds_text(const ContactText& text) {
  return !without_blanks_around(text.text).empty() || text.cut || text.invalid;
}

// One address of a row, gathered from the columns of its group.
struct AddressParts {
  ContactText formatted;
  std::array<ContactText, kAddressParts> parts;  // street to country, by role
  ValueKind kind = ValueKind::other;
  int preference = 0;
  bool any = false;
};

}  // namespace

bool CsvReader::feed(std::string_view bytes) {
  if (failure_) return false;
  if (separator_known_) {
    consume(bytes);
  } else {
    wait_for_header(bytes);
  }
  return !failure_;
}

bool CsvReader::finish() {
  if (failure_) {
    return false;
  }
  if (!separator_known_) choose_separator();
  if (failure_) return false;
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

void CsvReader::wait_for_header(std::string_view bytes) {
  header_bytes_.append(bytes);
  for (; header_scanned_ < header_bytes_.size(); ++header_scanned_) {
    const char byte = header_bytes_[header_scanned_];
    if (byte == '"') header_quoted_ = !header_quoted_;
    if (!header_quoted_ && (byte == '\n' || byte == '\r')) {
      choose_separator();
      return;
    }
  }
  if (header_bytes_.size() >= kMaxHeaderBytes) choose_separator();
}

void CsvReader::choose_separator() {
  std::string waiting;
  waiting.swap(header_bytes_);
  std::string_view bytes = waiting;
  std::size_t header_end = header_scanned_;
  if (bytes.starts_with(kByteOrderMark)) {
    bytes.remove_prefix(kByteOrderMark.size());
    header_end -= std::min(header_end, kByteOrderMark.size());
  }
  const std::string_view header = bytes.substr(0, header_end);
  bool quoted = false;
  bool comma = false;
  bool semicolon = false;
  bool tab = false;
  for (const char byte : header) {
    if (byte == '"') quoted = !quoted;
    if (quoted) continue;
    comma = comma || byte == ',';
    semicolon = semicolon || byte == ';';
    tab = tab || byte == '\t';
  }
  separator_ = comma ? ',' : semicolon ? ';' : tab ? '\t' : ',';
  separator_known_ = true;
  consume(bytes);
}

void CsvReader::consume(std::string_view bytes) {
  for (std::size_t position = 0; position < bytes.size() && !failure_; ++position) {
    const char byte = bytes[position];
    if (after_carriage_return_) {
      after_carriage_return_ = false;
      if (byte == '\n') continue;  // CR LF is one line end
    }
    switch (state_) {
      case State::field_start:
        if (byte == '"') {
          state_ = State::quoted;
        } else if (byte == separator_) {
          end_field();
        } else if (byte == '\n' || byte == '\r') {
          line_end(byte);
        } else {
          state_ = State::unquoted;
          field_byte(byte);
        }
        break;
      case State::unquoted:
        if (byte == separator_) {
          end_field();
          state_ = State::field_start;
        } else if (byte == '\n' || byte == '\r') {
          line_end(byte);
        } else {
          field_byte(byte);
        }
        break;
      case State::quoted:
        if (byte == '"') {
          state_ = State::quote_in_quoted;
        } else if (byte == '\n' || byte == '\r') {
          ++line_;
          after_carriage_return_ = byte == '\r';
          field_byte('\n');
        } else {
          field_byte(byte);
        }
        break;
      case State::quote_in_quoted:
        if (byte == '"') {
          field_byte('"');
          state_ = State::quoted;
        } else if (byte == separator_) {
          end_field();
          state_ = State::field_start;
        } else if (byte == '\n' || byte == '\r') {
          line_end(byte);
        } else {
          fail(line_, "text after the closing quote of a field");
        }
        break;
    }
  }
}

void CsvReader::line_end(char byte) {
  end_field();
  end_row();
  state_ = State::field_start;
  after_carriage_return_ = byte == '\r';
}

void CsvReader::field_byte(char byte) {
  if (byte != ' ' && byte != '\t') field_has_text_ = true;
  if (header_done_ && (field_index_ >= columns_.size() ||
                       columns_[field_index_].meaning.role == ColumnRole::other)) {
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
      Column column;
      column.meaning = column_meaning(field_);
      const std::string_view header = without_blanks_around(field_);
      bool invalid = false;
      column.header = header.empty() ? "column " + std::to_string(columns_.size() + 1)
                                     : shown_value(utf8_from_unnamed(header, invalid), field_cut_);
      if (!column.meaning.group.empty() || is_address(column.meaning.role)) {
        const auto same_group =
            std::find_if(columns_.begin(), columns_.end(), [&column](const Column& other) {
              return other.meaning.group == column.meaning.group &&
                     (is_address(other.meaning.role) || !other.meaning.group.empty());
            });
        column.group = same_group == columns_.end() ? groups_++ : same_group->group;
      }
      columns_.push_back(std::move(column));
    }
  } else if (field_index_ < columns_.size()) {
    if (columns_[field_index_].meaning.role != ColumnRole::other) {
      ContactText& text = row_[field_index_];
      text.invalid = false;
      text.text =
          utf8_from_unnamed(field_cut_ ? without_cut_character(field_) : field_, text.invalid);
      text.cut = field_cut_;
      if (!field_.empty()) row_has_text_ = true;
    } else if (field_has_text_) {
      row_unplaced_[field_index_] = true;
    }
  }
  field_.clear();
  field_cut_ = false;
  field_has_text_ = false;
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
  if (std::none_of(columns_.begin(), columns_.end(),
                   [](const Column& column) { return is_name(column.meaning.role); })) {
    fail(row_line_, "the first row names no column this program reads; it needs " +
                        std::string(kUnderstoodColumns));
    return;
  }
  header_done_ = true;
  row_.resize(columns_.size());
  row_unplaced_.assign(columns_.size(), false);
}

void CsvReader::data_row() {
  if (row_has_text_) {
    Contact contact;
    contact.line = row_line_;
    std::array<ContactText, 4> names;  // full, given, middle, family
    std::vector<AddressParts> addresses(groups_);
    std::vector<std::string> labels(groups_);
    for (std::size_t index = 0; index < columns_.size(); ++index) {
      const ColumnRole role = columns_[index].meaning.role;
      if (role == ColumnRole::address_label || role == ColumnRole::phone_label) {
        labels[columns_[index].group] = without_blanks_around(row_[index].text);
      }
    }
    for (std::size_t index = 0; index < columns_.size(); ++index) {
      const Column& column = columns_[index];
      const ColumnRole role = column.meaning.role;
      const ContactText& text = row_[index];
      if (!holds_text(text)) continue;
      if (is_name(role)) {
        ContactText& name =
            names[static_cast<std::size_t>(role) - static_cast<std::size_t>(ColumnRole::full_name)];
        if (name.text.empty()) join(name, text, " ");
      } else if (is_address(role)) {
        AddressParts& address = addresses[column.group];
        address.any = true;
        const std::string& label = labels[column.group];
        address.kind = label.empty() ? column.meaning.kind : kind_of_label_text(label);
        address.preference = label.starts_with('*') ? 1 : 0;
        ContactText line = text;
        line.text = address_on_one_line(text.text);
        if (role == ColumnRole::formatted_address) {
          join(address.formatted, line, ", ");
        } else {
          join(address.parts[static_cast<std::size_t>(role) - kFirstAddressPart], line, ", ");
        }
      } else if (role == ColumnRole::phone) {
        const std::string& label =
            column.meaning.group.empty() ? std::string() : labels[column.group];
        const ValueKind kind = label.empty() ? column.meaning.kind : kind_of_label_text(label);
        const int preference = column.meaning.preferred || label.starts_with('*') ? 1 : 0;
        std::string_view rest = text.text;
        while (true) {
          const std::size_t separator = rest.find(kGoogleValueSeparator);
          const std::string_view number = without_blanks_around(rest.substr(0, separator));
          if (!number.empty()) {
            ContactText kept;
            kept.text = std::string(number);
            kept.cut = text.cut;
            kept.invalid = text.invalid;
            keep_value(contact.phones, contact.phones_not_kept,
                       {std::move(kept), kind, preference, makes_number(number)});
          }
          if (separator == std::string_view::npos) break;
          rest.remove_prefix(separator + kGoogleValueSeparator.size());
        }
      }
    }
    if (holds_text(names[0])) {
      contact.name = std::move(names[0]);
    } else {
      for (std::size_t part = 1; part < names.size(); ++part) join(contact.name, names[part], " ");
    }
    for (AddressParts& address : addresses) {
      if (!address.any) continue;
      ContactText text = std::move(address.formatted);
      if (!holds_text(text)) {
        for (const ContactText& part : address.parts) join(text, part, ", ");
      }
      if (holds_text(text)) {
        keep_value(contact.addresses, contact.addresses_not_kept,
                   {std::move(text), address.kind, address.preference});
      }
    }
    for (std::size_t index = 0; index < columns_.size(); ++index) {
      if (row_unplaced_[index]) keep_unplaced(contact, columns_[index].header);
    }
    ready_.push_back(std::move(contact));
  }
  for (ContactText& text : row_) {
    text = ContactText{};
  }
  row_unplaced_.assign(columns_.size(), false);
}

void CsvReader::fail(std::size_t line, std::string message) {
  if (!failure_) {
    failure_ = ReadFailure{line, std::move(message)};
  }
}

}  // namespace addressbook
