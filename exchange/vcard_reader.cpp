#include "exchange/vcard_reader.h"

#include <algorithm>
#include <array>
#include <climits>

#include "exchange/blanks.h"
#include "exchange/character_set.h"
#include "exchange/code_page_text.h"
#include "exchange/contact_entry.h"
#include "text/cp437.h"
#include "text/hex.h"
#include "text/utf8.h"

namespace addressbook {

namespace {

constexpr int kNotPreferred = INT_MAX;

char upper(char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
}

bool same_words(std::string_view text, std::string_view upper_case) {
  return text.size() == upper_case.size() &&
         std::equal(text.begin(), text.end(), upper_case.begin(),
                    [](char left, char right) { return upper(left) == right; });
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

// Properties that describe the card itself, or another property, rather than the person:
// never named as unplaced.
constexpr std::array<std::string_view, 13> kCardMatters = {
    "VERSION", "PRODID",  "REV",    "UID",       "KIND",    "CLASS",  "NAME",
    "SOURCE",  "PROFILE", "MAILER", "X-ABLABEL", "X-ABADR", "X-ABUID"};

std::string upper_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char byte : text) out.push_back(upper(byte));
  return out;
}

// How one property's value is written, and what it is for.
struct ValueForm {
  bool quoted_printable = false;
  bool base64 = false;
  std::string charset;       // upper case; empty when none is named
  int rank = kNotPreferred;  // 1 is the most preferred
  bool mobile = false;
  bool home = false;
  bool work = false;
  bool fax = false;
  bool pager = false;

  ValueKind kind() const {
    if (fax) return ValueKind::fax;
    if (pager) return ValueKind::pager;
    if (mobile) return ValueKind::mobile;
    if (home) return ValueKind::home;
    if (work) return ValueKind::work;
    return ValueKind::other;
  }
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

// One word of TYPE, or a parameter of 2.1 named by its value alone.
void read_type(std::string_view type, ValueForm& form) {
  if (same_words(type, "PREF")) form.rank = std::min(form.rank, 1);
  if (same_words(type, "CELL") || same_words(type, "MOBILE") || same_words(type, "IPHONE")) {
    form.mobile = true;
  }
  if (same_words(type, "HOME")) form.home = true;
  if (same_words(type, "WORK")) form.work = true;
  if (same_words(type, "FAX")) form.fax = true;
  if (same_words(type, "PAGER")) form.pager = true;
}

void read_parameter(std::string_view parameter, ValueForm& form) {
  const std::size_t equals = parameter.find('=');
  if (equals == std::string_view::npos) {
    // 2.1 names a parameter's value alone: ;QUOTED-PRINTABLE;PREF;WORK.
    const std::string_view word = without_blanks_around(parameter);
    if (same_words(word, "QUOTED-PRINTABLE")) form.quoted_printable = true;
    if (same_words(word, "BASE64")) form.base64 = true;
    read_type(word, form);
    return;
  }
  const std::string_view key = without_blanks_around(parameter.substr(0, equals));
  const std::string_view value = unquoted(without_blanks_around(parameter.substr(equals + 1)));
  if (same_words(key, "ENCODING")) {
    if (same_words(value, "QUOTED-PRINTABLE")) form.quoted_printable = true;
    if (same_words(value, "B") || same_words(value, "BASE64")) form.base64 = true;
  } else if (same_words(key, "CHARSET")) {
    form.charset = upper_case(value);
  } else if (same_words(key, "TYPE")) {
    for (const std::string_view type : split_outside_quotes(value, ',')) {
      read_type(unquoted(without_blanks_around(type)), form);
    }
  } else if (same_words(key, "PREF")) {
    form.rank = std::min(form.rank, preference_number(value));
  }
}

ValueForm form_of(std::string_view parameters) {
  ValueForm form;
  if (!parameters.empty()) {
    for (const std::string_view parameter : split_outside_quotes(parameters, ';')) {
      read_parameter(parameter, form);
    }
  }
  return form;
}

// The value's bytes as UTF-8 text, before any unescaping.
ContactText decoded(std::string_view value, bool cut, const ValueForm& form, bool version_21) {
  ContactText text;
  text.cut = cut;
  std::string bytes = form.quoted_printable ? quoted_printable_decoded(value) : std::string(value);
  if (form.base64) {
    // Some writers name base64 for text they wrote as it is: then it is read as it is.
    std::optional<std::string> decoded_bytes = base64_decoded(bytes);
    bool not_text = false;
    const bool text_set = form.charset.empty() || form.charset == "UTF-8";
    if (decoded_bytes && (!text_set || (valid_utf8(*decoded_bytes, not_text), !not_text))) {
      bytes = std::move(*decoded_bytes);
    }
  }
  if (cut) bytes.resize(without_cut_character(bytes).size());
  const std::string& charset = form.charset;
  if (charset.empty()) {
    text.text =
        version_21 ? utf8_from_unnamed(bytes, text.invalid) : valid_utf8(bytes, text.invalid);
  } else if (charset == "UTF-8" || charset == "UTF8") {
    text.text = valid_utf8(bytes, text.invalid);
  } else if (charset == "ISO-8859-1" || charset == "LATIN1" || charset == "WINDOWS-1252" ||
             charset == "CP1252") {
    text.text = utf8_from_windows_1252(bytes, text.invalid);
  } else if (charset == "US-ASCII" || charset == "ASCII") {
    text.text = ascii_only(bytes, text.invalid);
  } else if (std::optional<std::string> read =
                 utf8_from_character_set(bytes, charset, text.invalid)) {
    text.text = std::move(*read);
  } else {
    bool dropped = false;
    text.text = ascii_only(bytes, dropped);
    if (dropped) text.unread_character_set = charset;
  }
  return text;
}

// Backslash escapes undone; an unescaped comma becomes list_separator. In 2.1 only "\;" is
// an escape and a comma is a comma.
std::string unescaped(std::string_view text, std::string_view list_separator, bool version_21) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t index = 0; index < text.size(); ++index) {
    const char byte = text[index];
    if (version_21) {
      if (byte == '\\' && index + 1 < text.size() && text[index + 1] == ';') continue;
      out.push_back(byte);
    } else if (byte == '\\' && index + 1 < text.size()) {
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
std::vector<std::string_view> components(std::string_view text, bool version_21) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t index = 0; index < text.size(); ++index) {
    if (text[index] == '\\' &&
        (!version_21 || (index + 1 < text.size() && text[index + 1] == ';'))) {
      ++index;
    } else if (text[index] == ';') {
      parts.push_back(text.substr(start, index - start));
      start = index + 1;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Text without the blanks around it; trimmed set when there were any.
std::string_view trimmed_part(std::string_view text, bool& trimmed) {
  const std::string_view part = without_blanks_around(text);
  if (part.size() != text.size()) trimmed = true;
  return part;
}

// A name from N: prefix, given, additional names, family name and suffix, in reading order,
// each without the blanks around it.
std::string name_of_parts(std::string_view value, bool version_21, bool& trimmed) {
  const std::vector<std::string_view> parts = components(value, version_21);
  std::string name;
  for (const std::size_t index : {3U, 1U, 2U, 0U, 4U}) {
    if (index < parts.size()) {
      append_part(name, trimmed_part(unescaped(parts[index], " ", version_21), trimmed), " ");
    }
  }
  return name;
}

constexpr std::size_t kAddressParts = 7;

// An address from ADR in reading order: street, extended address, post office box, locality,
// region, postal code and country, the empty ones left out, separated by commas. A value of
// more parts has a semicolon its writer did not escape, as some do inside a street: the parts
// after the box up to the last four are the street, semicolons and all.
std::string address_of_parts(std::string_view value, bool version_21, bool& trimmed) {
  const std::vector<std::string_view> written = components(value, version_21);
  std::vector<std::string> parts;
  parts.reserve(written.size());
  for (const std::string_view part : written) parts.emplace_back(part);
  if (parts.size() > kAddressParts) {
    const std::size_t street_parts = parts.size() - kAddressParts + 1;
    std::string street = parts[2];
    for (std::size_t index = 3; index < 2 + street_parts; ++index) street += ";" + parts[index];
    parts.erase(parts.begin() + 3, parts.begin() + static_cast<std::ptrdiff_t>(2 + street_parts));
    parts[2] = std::move(street);
  }
  std::string address;
  for (const std::size_t index : {2U, 1U, 0U, 3U, 4U, 5U, 6U}) {
    if (index < parts.size()) {
      const std::string line = address_on_one_line(unescaped(parts[index], ",", version_21));
      append_part(address, trimmed_part(line, trimmed), ", ");
    }
  }
  return address;
}

// The text of a parameter's value: RFC 6868's ^n, ^' and ^^, and the backslash escapes
// some writers use instead.
std::string parameter_text(std::string_view value) {
  std::string text;
  for (std::size_t index = 0; index < value.size(); ++index) {
    const char byte = value[index];
    const char next = index + 1 < value.size() ? value[index + 1] : '\0';
    if ((byte == '^' || byte == '\\') && (next == 'n' || next == 'N')) {
      text.push_back('\n');
      ++index;
    } else if (byte == '^' && next == '\'') {
      text.push_back('"');
      ++index;
    } else if (byte == '^' && next == '^') {
      text.push_back('^');
      ++index;
    } else if (byte == '\\' && (next == ',' || next == ';' || next == '\\')) {
      text.push_back(next);
      ++index;
    } else {
      text.push_back(byte);
    }
  }
  return text;
}

// The LABEL parameter of a 4.0 ADR: the address as it is printed; empty for none.
std::string label_parameter(std::string_view parameters) {
  for (const std::string_view parameter : split_outside_quotes(parameters, ';')) {
    const std::size_t equals = parameter.find('=');
    if (equals != std::string_view::npos &&
        same_words(without_blanks_around(parameter.substr(0, equals)), "LABEL")) {
      return parameter_text(unquoted(without_blanks_around(parameter.substr(equals + 1))));
    }
  }
  return {};
}

// The kind an iOS label names: "_$!<Mobile>!$_", "iPhone" and the like; nothing for a label
// of the user's own.
std::optional<ValueKind> kind_of_label(std::string_view label) {
  struct Named {
    std::string_view label;
    ValueKind kind;
  };
  constexpr std::array<Named, 10> kLabels = {{
      {"_$!<MOBILE>!$_", ValueKind::mobile},
      {"IPHONE", ValueKind::mobile},
      {"_$!<HOME>!$_", ValueKind::home},
      {"_$!<WORK>!$_", ValueKind::work},
      {"_$!<MAIN>!$_", ValueKind::other},
      {"_$!<OTHER>!$_", ValueKind::other},
      {"_$!<HOMEFAX>!$_", ValueKind::fax},
      {"_$!<WORKFAX>!$_", ValueKind::fax},
      {"_$!<OTHERFAX>!$_", ValueKind::fax},
      {"_$!<PAGER>!$_", ValueKind::pager},
  }};
  for (const Named& named : kLabels) {
    if (same_words(without_blanks_around(label), named.label)) return named.kind;
  }
  return std::nullopt;
}

}  // namespace

bool VcardReader::feed(std::string_view bytes) {
  if (failure_) {
    return false;
  }
  lines_.feed(bytes);
  read_lines();
  return !failure_;
}

void VcardReader::read_lines() {
  while (!failure_) {
    const VcardLine* line = lines_.next();
    if (line == nullptr) {
      return;
    }
    process_line(*line);
  }
}

bool VcardReader::finish() {
  if (failure_) {
    return false;
  }
  lines_.finish();
  read_lines();
  if (!failure_ && depth_ > 0) {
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

void VcardReader::process_line(const VcardLine& logical) {
  const std::string_view line = logical.text;
  logical_line_ = logical.number;
  logical_cut_ = logical.cut;
  if (without_blanks_around(line).empty()) {
    return;
  }
  const std::optional<VcardProperty> read = property_of_line(line);
  if (!read) {
    if (depth_ == 0) {
      fail(logical_line_, "not a vCard: expected BEGIN:VCARD");
    } else if (depth_ == 1) {
      bool invalid = false;
      note_passed_over(card_, "line " + std::to_string(logical_line_) +
                                  " is no property, so it is not read: " +
                                  quoted_value(valid_utf8(line, invalid), logical_cut_));
    }
    return;
  }
  const std::string_view name = read->name;
  const std::string_view value = read->value;
  if (depth_ == 0) {
    if (same_words(name, "BEGIN") && same_words(without_blanks_around(value), "VCARD")) {
      begin_card();
    } else {
      fail(logical_line_, "not a vCard: expected BEGIN:VCARD");
    }
    return;
  }
  if (same_words(name, "BEGIN")) {
    if (depth_ == 1) {
      note_passed_over(
          card_, "the card inside it at line " + std::to_string(logical_line_) + " is not read");
    }
    ++depth_;
  } else if (same_words(name, "END")) {
    if (--depth_ == 0) {
      end_card();
    }
  } else if (depth_ == 1) {
    property(read->group, name, read->parameters, value);
  }
}

void VcardReader::property(std::string_view group, std::string_view name,
                           std::string_view parameters, std::string_view value) {
  const std::string upper_name = upper_case(name);
  if (upper_name == "VERSION") {
    version_21_ = without_blanks_around(value) == "2.1";
    return;
  }
  if (upper_name == "UID") {
    if (card_.uid.text.empty()) {
      card_.uid =
          decoded(value.substr(0, kKeptValueBytes), logical_cut_ || value.size() > kKeptValueBytes,
                  form_of(parameters), version_21_);
      card_.uid.text = std::string(without_blanks_around(card_.uid.text));
    }
    return;
  }
  const bool read = upper_name == "FN" || upper_name == "N" || upper_name == "ADR" ||
                    upper_name == "LABEL" || upper_name == "TEL" || upper_name == "X-ABLABEL";
  if (!read) {
    if (!without_blanks_around(value).empty() &&
        std::find(kCardMatters.begin(), kCardMatters.end(), upper_name) == kCardMatters.end()) {
      bool invalid = false;
      keep_unplaced(card_, shown_value(valid_utf8(upper_name, invalid)));
    }
    return;
  }
  Property kept{upper_case(group),
                upper_name,
                std::string(parameters),
                std::string(value.substr(0, kKeptValueBytes)),
                logical_cut_ || value.size() > kKeptValueBytes,
                logical_line_};
  // Of each name a card keeps as many as a contact keeps values, so that a flood of one, TEL
  // say, leaves room for the others; of phones and addresses also the one a table entry would
  // keep of all, wherever it stands.
  std::vector<std::size_t> same_name;
  for (std::size_t index = 0; index < properties_.size(); ++index) {
    if (properties_[index].name == upper_name) same_name.push_back(index);
  }
  const bool value_list = upper_name == "TEL" || upper_name == "ADR";
  if (same_name.size() < kKeptValues + (value_list ? 1 : 0)) {
    properties_.push_back(std::move(kept));
    return;
  }
  if (!value_list) return;
  ValuesNotKept& not_kept = upper_name == "TEL" ? card_.phones_not_kept : card_.addresses_not_kept;
  std::vector<ContactValue> standings;
  standings.reserve(same_name.size());
  for (const std::size_t index : same_name) standings.push_back(standing(properties_[index]));
  const std::size_t best = chosen_value(standings);
  const ContactValue candidate = standing(kept);
  if (!kept_over(candidate, standings[best])) {
    ++not_kept.by_kind[static_cast<std::size_t>(candidate.kind)];
    return;
  }
  const std::size_t last =
      best == same_name.size() - 1 ? same_name.size() - 2 : same_name.size() - 1;
  ++not_kept.by_kind[static_cast<std::size_t>(standings[last].kind)];
  properties_.erase(properties_.begin() + static_cast<std::ptrdiff_t>(same_name[last]));
  properties_.push_back(std::move(kept));
}

ContactValue VcardReader::standing(const Property& property) const {
  const ValueForm form = form_of(property.parameters);
  ContactValue value;
  value.kind = form.kind();
  value.preference = form.rank == kNotPreferred ? 0 : form.rank;
  value.number = property.name != "TEL" || makes_number(property.value);
  return value;
}

void VcardReader::begin_card() {
  depth_ = 1;
  card_ = Contact{};
  card_.line = logical_line_;
  version_21_ = false;
  properties_.clear();
}

void VcardReader::end_card() {
  bool have_formatted_name = false;
  ContactText structured_name;
  std::vector<ContactValue> labels;
  ValuesNotKept labels_not_kept;
  for (const Property& property : properties_) {
    const ValueForm form = form_of(property.parameters);
    ContactText text = decoded(property.value, property.cut, form, version_21_);
    const int preference = form.rank == kNotPreferred ? 0 : form.rank;
    ValueKind kind = form.kind();
    if (!property.group.empty()) {
      // A label in the same group says what the value is for, and wins over its TYPE.
      for (const Property& other : properties_) {
        if (other.name == "X-ABLABEL" && other.group == property.group) {
          if (const std::optional<ValueKind> named = kind_of_label(other.value)) kind = *named;
        }
      }
    }
    const std::string& name = property.name;
    if (name == "FN" && !have_formatted_name) {
      text.text = unescaped(text.text, ",", version_21_);
      have_formatted_name = !text.text.empty();
      card_.name = std::move(text);
    } else if (name == "N" && structured_name.text.empty()) {
      text.text = name_of_parts(text.text, version_21_, text.trimmed);
      structured_name = std::move(text);
    } else if (name == "ADR") {
      text.text = address_of_parts(text.text, version_21_, text.trimmed);
      if (text.text.empty() && !text.cut && !text.invalid) {
        // A 4.0 card may give the address only as it is printed: a parameter is UTF-8 text,
        // bounded as a value is.
        const std::string label = label_parameter(property.parameters);
        text = decoded(std::string_view(label).substr(0, kKeptValueBytes),
                       label.size() > kKeptValueBytes, ValueForm{}, false);
        text.text = std::string(trimmed_part(address_on_one_line(text.text), text.trimmed));
      }
      if (!text.text.empty() || text.cut || text.invalid) {
        keep_value(card_.addresses, card_.addresses_not_kept,
                   {std::move(text), kind, preference, true, property.line});
      }
    } else if (name == "LABEL") {
      text.text = std::string(
          trimmed_part(address_on_one_line(unescaped(text.text, ",", version_21_)), text.trimmed));
      if (!text.text.empty()) {
        keep_value(labels, labels_not_kept,
                   {std::move(text), kind, preference, true, property.line});
      }
    } else if (name == "TEL") {
      text.text = unescaped(text.text, ",", version_21_);
      if (!without_blanks_around(text.text).empty() || text.cut || text.invalid) {
        const bool number = makes_number(text.text);
        keep_value(card_.phones, card_.phones_not_kept,
                   {std::move(text), kind, preference, number, property.line});
      }
    }
  }
  if (!have_formatted_name) card_.name = std::move(structured_name);
  // LABEL is the address of a card without ADR.
  if (card_.addresses.empty() && card_.addresses_not_kept.count() == 0) {
    card_.addresses = std::move(labels);
    card_.addresses_not_kept = labels_not_kept;
  }
  ready_.push_back(std::move(card_));
  card_ = Contact{};
  properties_.clear();
}

void VcardReader::fail(std::size_t line, std::string message) {
  if (!failure_) {
    failure_ = ReadFailure{line, std::move(message)};
  }
}

}  // namespace addressbook
