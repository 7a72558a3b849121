#include "exchange/vcard_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "exchange/code_page_text.h"
#include "exchange/contact_entry.h"
#include "text/cp437.h"

namespace addressbook {

namespace {

// A logical line keeps its property name, its parameters and the kept part of its value.
constexpr std::size_t kKeptLineBytes = 2 * kKeptValueBytes;
constexpr int kNotPreferred = INT_MAX;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

char upper(char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
}

bool same_words(std::string_view text, std::string_view upper_case) {
  return text.size() == upper_case.size() &&
         std::equal(text.begin(), text.end(), upper_case.begin(),
                    [](char left, char right) { return upper(left) == right; });
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The parts of text between separators that stand outside double quotes.
std::vector<std::string_view> split_outside_quotes(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t index = 0; index < text.size(); ++index) {
    if (text[index] == '"') {
      quoted = !quoted;
    } else if (text[index] == separator && !quoted) {
      parts.push_back(text.substr(start, index - start));
      start = index + 1;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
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

bool is_quoted_printable(std::string_view line) {
  const std::string_view head = line.substr(0, colon_outside_quotes(line));
  constexpr std::string_view kMark = "QUOTED-PRINTABLE";
  if (head.size() < kMark.size()) {
    return false;
  }
  for (std::size_t index = 0; index + kMark.size() <= head.size(); ++index) {
    if (same_words(head.substr(index, kMark.size()), kMark)) {
      return true;
    }
  }
  return false;
}

int hex_value(char byte) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  return -1;
}

std::string quoted_printable_decoded(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t index = 0; index < text.size(); ++index) {
    if (text[index] == '=' && index + 2 < text.size() && hex_value(text[index + 1]) >= 0 &&
        hex_value(text[index + 2]) >= 0) {
      bytes.push_back(
          static_cast<char>(hex_value(text[index + 1]) * 16 + hex_value(text[index + 2])));
      index += 2;
    } else {
      bytes.push_back(text[index]);
    }
  }
  return bytes;
}

// How one property's value is written.
struct ValueForm {
  bool quoted_printable = false;
  bool base64 = false;
  std::string charset;       // upper case; empty for UTF-8
  int rank = kNotPreferred;  // 1 is the most preferred
};

int preference_number(std::string_view text) {
  int value = 0;
  for (const char byte : text) {
    if (byte < '0' || byte > '9' || value > 1000) {
      return kNotPreferred;
    }
    value = value * 10 + (byte - '0');
  }
  return value == 0 ? kNotPreferred : value;
}

std::string_view unquoted(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

void read_parameter(std::string_view parameter, ValueForm& form) {
  const std::size_t equals = parameter.find('=');
  if (equals == std::string_view::npos) {
    // 2.1 names a parameter's value alone: ;QUOTED-PRINTABLE;PREF;WORK.
    if (same_words(parameter, "QUOTED-PRINTABLE")) form.quoted_printable = true;
    if (same_words(parameter, "BASE64")) form.base64 = true;
    if (same_words(parameter, "PREF")) form.rank = std::min(form.rank, 1);
    return;
  }
  const std::string_view key = trimmed(parameter.substr(0, equals));
  const std::string_view value = unquoted(trimmed(parameter.substr(equals + 1)));
  if (same_words(key, "ENCODING")) {
    if (same_words(value, "QUOTED-PRINTABLE")) form.quoted_printable = true;
    if (same_words(value, "B") || same_words(value, "BASE64")) form.base64 = true;
  } else if (same_words(key, "CHARSET")) {
    form.charset.clear();
    for (const char byte : value) form.charset.push_back(upper(byte));
  } else if (same_words(key, "TYPE")) {
    for (const std::string_view type : split_outside_quotes(value, ',')) {
      if (same_words(unquoted(trimmed(type)), "PREF")) form.rank = std::min(form.rank, 1);
    }
  } else if (same_words(key, "PREF")) {
    form.rank = std::min(form.rank, preference_number(value));
  }
}

// The value's bytes as UTF-8 text, before any unescaping.
ContactText decoded(std::string_view value, bool cut, const ValueForm& form) {
  ContactText text;
  text.cut = cut || value.size() > kKeptValueBytes;
  value = value.substr(0, kKeptValueBytes);
  const std::string bytes =
      form.quoted_printable ? quoted_printable_decoded(value) : std::string(value);
  if (form.base64) {
    text.invalid = true;
    return text;
  }
  if (form.charset.empty() || form.charset == "UTF-8" || form.charset == "UTF8") {
    text.text = valid_utf8(bytes, text.invalid);
  } else if (form.charset == "ISO-8859-1" || form.charset == "LATIN1" ||
             form.charset == "US-ASCII" || form.charset == "ASCII" ||
             form.charset == "WINDOWS-1252") {
    for (const char byte : bytes) {
      const auto code = static_cast<std::uint8_t>(byte);
      const bool ascii_only = form.charset == "US-ASCII" || form.charset == "ASCII";
      // Windows-1252 differs from Latin-1 only in 0x80-0x9F, which hold no letters of Latin-1.
      if ((ascii_only && code >= 0x80) || (code >= 0x80 && code < 0xA0)) {
        text.invalid = true;
        append_utf8(text.text, kReplacementCharacter);
      } else {
        append_utf8(text.text, code);
      }
    }
  } else {
    text.invalid = true;
  }
  return text;
}

// Backslash escapes undone; an unescaped comma becomes list_separator.
std::string unescaped(std::string_view text, std::string_view list_separator) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t index = 0; index < text.size(); ++index) {
    const char byte = text[index];
    if (byte == '\\' && index + 1 < text.size()) {
      const char next = text[++index];
      out.push_back(next == 'n' || next == 'N' ? '\n' : next);
    } else if (byte == ',') {
      out.append(list_separator);
    } else {
      out.push_back(byte);
    }
  }
  return out;
}

// The components of a structured value, split at semicolons that are not escaped.
std::vector<std::string_view> components(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t index = 0; index < text.size(); ++index) {
    if (text[index] == '\\') {
      ++index;
    } else if (text[index] == ';') {
      parts.push_back(text.substr(start, index - start));
      start = index + 1;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

void join(std::string& joined, std::string_view part, std::string_view separator) {
  if (part.empty()) {
    return;
  }
  if (!joined.empty()) {
    joined.append(separator);
  }
  joined.append(part);
}

// A name from N: prefix, given, additional names, family name and suffix, in reading order.
std::string name_of_parts(std::string_view value) {
  const std::vector<std::string_view> parts = components(value);
  const auto part = [&parts](std::size_t index) {
    return index < parts.size() ? unescaped(parts[index], " ") : std::string();
  };
  std::string name;
  for (const std::size_t index : {3U, 1U, 2U, 0U, 4U}) {
    join(name, part(index), " ");
  }
  return name;
}

// An address from ADR: its components, the empty ones left out, separated by commas.
std::string address_of_parts(std::string_view value) {
  std::string address;
  for (const std::string_view part : components(value)) {
    join(address, address_on_one_line(unescaped(part, ",")), ", ");
  }
  return address;
}

}  // namespace

bool VcardReader::feed(std::string_view bytes) {
  std::size_t position = 0;
  while (position < bytes.size() && !failure_) {
    if (at_line_start_) {
      const char first = bytes[position];
      if (first == '\r') {
        ++position;
        continue;
      }
      at_line_start_ = false;
      if (soft_break_) {
        // The value carries on right here, blanks and all.
        soft_break_ = false;
      } else if (first == ' ' || first == '\t') {
        ++position;  // a folded line: the blank only marks it
        continue;
      } else {
        end_logical_line();
        logical_line_ = line_;
      }
    }
    const void* found = std::memchr(bytes.data() + position, '\n', bytes.size() - position);
    const std::size_t end =
        found == nullptr ? bytes.size()
                         : static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    append(bytes.substr(position, end - position));
    position = end;
    if (found != nullptr) {
      end_physical_line();
      ++position;
    }
  }
  return !failure_;
}

bool VcardReader::finish() {
  if (failure_) {
    return false;
  }
  end_logical_line();
  if (depth_ > 0) {
    fail(card_.line, "the card that begins here has no END:VCARD");
  }
  return !failure_;
}

std::optional<Contact> VcardReader::take() {
  if (ready_.empty()) {
    return std::nullopt;
  }
  Contact contact = std::move(ready_.front());
  ready_.pop_front();
  return contact;
}

void VcardReader::append(std::string_view bytes) {
  // CR bytes are dropped wherever they stand: lines end with CR LF or LF alike.
  while (!bytes.empty()) {
    const std::size_t carriage_return = bytes.find('\r');
    const std::string_view piece = bytes.substr(0, carriage_return);
    if (!piece.empty()) {
      last_byte_ = piece.back();
      const std::size_t room = kKeptLineBytes - logical_.size();
      if (piece.size() > room) {
        logical_cut_ = true;
      }
      logical_.append(piece.substr(0, room));
    }
    if (carriage_return == std::string_view::npos) {
      break;
    }
    bytes.remove_prefix(carriage_return + 1);
  }
}

void VcardReader::end_physical_line() {
  ++line_;
  at_line_start_ = true;
  // A quoted-printable value that ends in "=" goes on at the start of the next line.
  if (last_byte_ == '=' && is_quoted_printable(logical_)) {
    if (!logical_.empty() && logical_.back() == '=') {
      logical_.pop_back();
    }
    soft_break_ = true;
  }
  last_byte_ = '\0';
}

void VcardReader::end_logical_line() {
  if (!logical_.empty()) {
    std::string_view line = logical_;
    if (logical_line_ == 1 && line.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
      line.remove_prefix(kByteOrderMark.size());
    }
    process_line(line);
  }
  logical_.clear();
  logical_cut_ = false;
}

void VcardReader::process_line(std::string_view line) {
  if (trimmed(line).empty()) {
    return;
  }
  const std::size_t colon = colon_outside_quotes(line);
  if (colon == std::string_view::npos) {
    // Inside a card, a line that is no property is passed over like an unknown property.
    if (depth_ == 0) {
      fail(logical_line_, "not a vCard: expected BEGIN:VCARD");
    }
    return;
  }
  const std::string_view head = line.substr(0, colon);
  const std::string_view value = line.substr(colon + 1);
  const std::size_t first_parameter = head.find(';');
  std::string_view name = trimmed(head.substr(0, first_parameter));
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
    name.remove_prefix(dot + 1);  // the group
  }
  const std::string_view parameters = first_parameter == std::string_view::npos
                                          ? std::string_view()
                                          : head.substr(first_parameter + 1);
  if (depth_ == 0) {
    if (same_words(name, "BEGIN") && same_words(trimmed(value), "VCARD")) {
      begin_card();
    } else {
      fail(logical_line_, "not a vCard: expected BEGIN:VCARD");
    }
    return;
  }
  if (same_words(name, "BEGIN")) {
    ++depth_;
  } else if (same_words(name, "END")) {
    if (--depth_ == 0) {
      end_card();
    }
  } else if (depth_ == 1) {
    property(name, parameters, value);
  }
}

void VcardReader::property(std::string_view name, std::string_view parameters,
                           std::string_view value) {
  const bool formatted_name = same_words(name, "FN");
  const bool structured_name = same_words(name, "N");
  const bool address = same_words(name, "ADR");
  const bool label = same_words(name, "LABEL");
  const bool phone = same_words(name, "TEL");
  if (!formatted_name && !structured_name && !address && !label && !phone) {
    return;
  }
  ValueForm form;
  if (!parameters.empty()) {
    for (const std::string_view parameter : split_outside_quotes(parameters, ';')) {
      read_parameter(parameter, form);
    }
  }
  ContactText text = decoded(value, logical_cut_, form);
  if (formatted_name && !have_formatted_name_) {
    have_formatted_name_ = true;
    text.text = unescaped(text.text, ",");
    card_.name = std::move(text);
  } else if (structured_name && !have_structured_name_) {
    have_structured_name_ = true;
    text.text = name_of_parts(text.text);
    structured_name_ = std::move(text);
  } else if (address) {
    ++card_.address_count;
    if (form.rank < address_rank_ || card_.address_count == 1) {
      address_rank_ = form.rank;
      text.text = address_of_parts(text.text);
      card_.address = std::move(text);
    }
  } else if (label) {
    ++label_count_;
    if (form.rank < label_rank_ || label_count_ == 1) {
      label_rank_ = form.rank;
      text.text = address_on_one_line(unescaped(text.text, ","));
      label_ = std::move(text);
    }
  } else if (phone) {
    ++card_.phone_count;
    if (form.rank < phone_rank_ || card_.phone_count == 1) {
      phone_rank_ = form.rank;
      text.text = unescaped(text.text, ",");
      card_.phone = std::move(text);
    }
  }
}

void VcardReader::begin_card() {
  depth_ = 1;
  card_ = Contact{};
  card_.line = logical_line_;
  have_formatted_name_ = false;
  have_structured_name_ = false;
  structured_name_ = ContactText{};
  phone_rank_ = kNotPreferred;
  address_rank_ = kNotPreferred;
  label_rank_ = kNotPreferred;
  label_ = ContactText{};
  label_count_ = 0;
}

void VcardReader::end_card() {
  if (!have_formatted_name_ || card_.name.text.empty()) {
    if (have_structured_name_) card_.name = std::move(structured_name_);
  }
  // LABEL is the address of a card without ADR.
  if (card_.address_count == 0 && label_count_ > 0) {
    card_.address = std::move(label_);
    card_.address_count = label_count_;
    address_rank_ = label_rank_;
  }
  card_.phone_preferred = card_.phone_count > 1 && phone_rank_ != kNotPreferred;
  card_.address_preferred = card_.address_count > 1 && address_rank_ != kNotPreferred;
  ready_.push_back(std::move(card_));
  card_ = Contact{};
}

void VcardReader::fail(std::size_t line, std::string message) {
  if (!failure_) {
    failure_ = ReadFailure{line, std::move(message)};
  }
}

}  // namespace addressbook
