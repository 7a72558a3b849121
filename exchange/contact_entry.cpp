#include "exchange/contact_entry.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "exchange/blanks.h"
#include "exchange/code_page_text.h"
#include "model/entry_table.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace addressbook {

namespace {

// What a table entry holds where the contact has nothing: a field may not be empty.
constexpr std::string_view kNothing = "-";
constexpr std::size_t kShownBytes = 60;

bool is_digit(char byte) {
  return byte >= '0' && byte <= '9';
}

std::string_view kind_word(ValueKind kind) {
  switch (kind) {
    case ValueKind::mobile:
      return "mobile";
    case ValueKind::home:
      return "home";
    case ValueKind::work:
      return "work";
    case ValueKind::fax:
      return "fax";
    case ValueKind::pager:
      return "pager";
    case ValueKind::other:
      break;
  }
  return "other";
}

// "the mobile number", "the preferred address", "the number": the kept one by what it is.
std::string kept_words(const ContactValue& value, std::string_view noun) {
  std::string words = "the ";
  if (value.kind != ValueKind::other) {
    words.append(kind_word(value.kind)).push_back(' ');
  } else if (value.preference != 0) {
    words.append("preferred ");
  }
  return words.append(noun);
}

std::string utf8_of(std::u32string_view characters) {
  std::string text;
  for (std::size_t index = 0; index < characters.size(); ++index) {
    if (index > 0) text.append(", ");
    append_utf8(text, characters[index]);
  }
  return text;
}

// "the name "Łukasz" is stored as "Lukasz" (code page 437 has no Ł)".
std::string changed_words(std::string_view field, const ContactText& text,
                          const CodePageText& bytes, const std::string& stored) {
  std::string because;
  std::u32string lacked = bytes.folded + bytes.missing;
  // A character that stood for bytes that are not text has its own reason below.
  std::erase(lacked, kReplacementCharacter);
  if (!lacked.empty()) {
    append_part(because, "code page 437 has no " + utf8_of(lacked), "; ");
    if (bytes.latin_unavailable) {
      append_part(because, "without ICU's library here they are not written in Latin letters",
                  ", and ");
    }
  }
  if (!bytes.in_latin.empty()) {
    append_part(because,
                "code page 437 has no " + utf8_of(bytes.in_latin) + ": written in Latin letters",
                "; ");
  }
  if (bytes.not_storable) {
    append_part(because, "\"?\" for characters a database file cannot hold", "; ");
  }
  if (!text.unread_character_set.empty()) {
    append_part(because,
                "nothing here reads the character set " + quoted_value(text.unread_character_set) +
                    ", so only its ASCII letters are kept",
                "; ");
  } else if (bytes.invalid_utf8 || text.invalid) {
    append_part(because, "\"?\" for bytes that are not text", "; ");
  }
  const std::string written = quoted_value(text.text, text.cut);
  const std::string kept = quoted_value(glyphs_as_utf8(stored));
  const std::string words = "the " + std::string(field) + ' ' + written;
  // A report shows a control character as "?", as the table stores it: when the two read
  // alike, only the reason tells what changed.
  if (written == kept) return words + " is stored with " + because;
  return words + " is stored as " + kept + " (" + because + ')';
}

struct TextField {
  std::string_view noun;  // "name"
  int limit;
  LossKind none;
  LossKind cut;
  LossKind changed;
};

// The code page bytes of a text within its limit, with every way they differ from it.
std::string table_text(const ContactText& text, const TextField& field, LatinLetters* latin,
                       std::vector<Loss>& losses) {
  CodePageText bytes = code_page_from_utf8(text.text, latin);
  if (bytes.bytes.empty()) {
    losses.push_back({field.none, "no " + std::string(field.noun) + ": stored as \"-\""});
    return std::string(kNothing);
  }
  const bool cut = text.cut || chkstrdig(bytes.bytes, field.limit) == -1;
  std::string stored = bytes.bytes.substr(0, static_cast<std::size_t>(field.limit));
  if (text.trimmed) {
    losses.push_back({field.changed, "the blanks around the " + std::string(field.noun) +
                                         " (or its parts) are not kept: stored as " +
                                         quoted_value(glyphs_as_utf8(stored))});
  }
  if (bytes.changed() || text.invalid) {
    losses.push_back({field.changed, changed_words(field.noun, text, bytes, stored)});
  }
  if (cut) {
    std::string words = "the " + std::string(field.noun) + " is cut to its first " +
                        std::to_string(field.limit) + " characters";
    // A name is short enough to show what is left of it.
    if (field.limit <= kNameLimit) words += ": " + quoted_value(glyphs_as_utf8(stored));
    losses.push_back({field.cut, std::move(words)});
  }
  return stored;
}

// The value as compared with the others of its list: a phone by its digits, so that the same
// number written twice is one number.
std::string compared_form(const ContactValue& value, bool phones) {
  return phones ? phone_digits(value.text.text) : value.text.text;
}

// The values of a list other than the kept one and the same as it, each once.
std::vector<std::size_t> others_of(const std::vector<ContactValue>& values, std::size_t kept,
                                   bool phones) {
  std::vector<std::string> seen = {compared_form(values[kept], phones)};
  std::vector<std::size_t> others;
  for (std::size_t index = 0; index < values.size(); ++index) {
    std::string form = compared_form(values[index], phones);
    if (index == kept || std::find(seen.begin(), seen.end(), form) != seen.end()) continue;
    seen.push_back(std::move(form));
    others.push_back(index);
  }
  return others;
}

// "; left out 5551234 (home), 5559876 (work), and 2 more (work, fax)" for the other values.
std::string left_out_words(const std::vector<ContactValue>& values,
                           const std::vector<std::size_t>& others, const ValuesNotKept& not_kept,
                           bool quoted) {
  std::string words = "; left out ";
  bool first = true;
  for (const std::size_t index : others) {
    if (!first) words.append(", ");
    first = false;
    const ContactText& text = values[index].text;
    words.append(quoted ? quoted_value(text.text, text.cut) : shown_value(text.text, text.cut));
    words.append(" (").append(kind_word(values[index].kind)).push_back(')');
  }
  if (not_kept.count() > 0) {
    if (!first) words.append(", and ");
    words.append(std::to_string(not_kept.count()) + " more (");
    bool first_kind = true;
    for (std::size_t kind = 0; kind < kValueKinds; ++kind) {
      if (not_kept.by_kind[kind] == 0) continue;
      if (!first_kind) words.append(", ");
      first_kind = false;
      words.append(std::to_string(not_kept.by_kind[kind]) + ' ' +
                   std::string(kind_word(static_cast<ValueKind>(kind))));
    }
    words.push_back(')');
  }
  return words;
}

std::int64_t table_phone(const ContactText& text, std::vector<Loss>& losses) {
  const std::string shown = shown_value(without_blanks_around(text.text), text.cut);
  std::string digits = phone_digits(text.text);
  if (digits.empty()) {
    losses.push_back({LossKind::no_phone, "no phone number: stored as 0"});
    return 0;
  }
  std::string_view rest = digits;
  const bool plus = rest.front() == '+';
  const bool minus = rest.front() == '-';
  if (plus || minus) rest.remove_prefix(1);
  if (rest.empty() || !is_digit(rest.front())) {
    losses.push_back(
        {LossKind::phone_not_a_number,
         "the phone " + quoted_value(text.text, text.cut) + " holds no number: stored as 0"});
    return 0;
  }
  if (plus) {
    losses.push_back({LossKind::leading_plus, "the leading + of " + shown + " is not kept"});
  }
  const std::size_t digit_count =
      static_cast<std::size_t>(std::find_if_not(rest.begin(), rest.end(), is_digit) - rest.begin());
  // Zeros before the first other digit are lost, and all of them but one of a number of zeros.
  std::size_t zeros = std::min(rest.find_first_not_of('0'), digit_count);
  if (zeros == digit_count) --zeros;
  if (zeros > 0) {
    losses.push_back({LossKind::leading_zero,
                      "the leading " + std::string(zeros, '0') + " of " + shown + " is not kept"});
  }
  std::string number = (minus ? "-" : "") + std::string(rest.substr(zeros, digit_count - zeros));
  if (text.cut || chkstrdig(number, kPhoneTextLimit) == -1) {
    number.resize(std::min(number.size(), static_cast<std::size_t>(kPhoneTextLimit)));
    losses.push_back({LossKind::phone_cut, "only the first " + std::to_string(kPhoneTextLimit) +
                                               " characters of " + shown + " are kept: " + number});
  }
  const std::int64_t stored = phone_from_text(number);
  if (digit_count < rest.size() || std::to_string(stored) != number) {
    losses.push_back(
        {LossKind::phone_part, "only " + std::to_string(stored) + " of " + shown + " is kept"});
  }
  return stored;
}

}  // namespace

ContactEntry entry_of_contact(const Contact& contact, LatinLetters* latin) {
  ContactEntry entry;
  entry.empty = contact.name.text.empty() && contact.addresses.empty() && contact.phones.empty();
  entry.name = table_text(
      contact.name,
      {"name", kNameLimit, LossKind::no_name, LossKind::name_cut, LossKind::name_changed}, latin,
      entry.losses);
  if (contact.addresses.empty()) {
    entry.losses.push_back({LossKind::no_address, "no address: stored as \"-\""});
    entry.address = std::string(kNothing);
  } else {
    const std::size_t kept = chosen_value(contact.addresses);
    const ContactValue& address = contact.addresses[kept];
    const std::vector<std::size_t> others = others_of(contact.addresses, kept, false);
    if (!others.empty() || contact.addresses_not_kept.count() > 0) {
      entry.losses.push_back(
          {LossKind::other_addresses,
           "kept " + kept_words(address, "address") + ' ' +
               quoted_value(address.text.text, address.text.cut) +
               left_out_words(contact.addresses, others, contact.addresses_not_kept, true)});
    }
    entry.address = table_text(address.text,
                               {"address", kAddressLimit, LossKind::no_address,
                                LossKind::address_cut, LossKind::address_changed},
                               latin, entry.losses);
  }
  if (contact.phones.empty()) {
    entry.losses.push_back({LossKind::no_phone, "no phone number: stored as 0"});
  } else {
    const std::size_t kept = chosen_value(contact.phones);
    std::vector<Loss> phone_losses;
    entry.phone = table_phone(contact.phones[kept].text, phone_losses);
    const std::vector<std::size_t> others = others_of(contact.phones, kept, true);
    if (!others.empty() || contact.phones_not_kept.count() > 0) {
      entry.losses.push_back(
          {LossKind::other_phones,
           "kept " + kept_words(contact.phones[kept], "number") + ' ' +
               std::to_string(entry.phone) +
               left_out_words(contact.phones, others, contact.phones_not_kept, false)});
    }
    entry.losses.insert(entry.losses.end(), phone_losses.begin(), phone_losses.end());
  }
  for (const std::string& words : contact.passed_over) {
    entry.losses.push_back({LossKind::passed_over, words});
  }
  if (contact.passed_over_more > 0) {
    entry.losses.push_back({LossKind::passed_over, std::to_string(contact.passed_over_more) +
                                                       " more lines of it are not read"});
  }
  return entry;
}

std::string address_on_one_line(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t index = 0; index < text.size(); ++index) {
    const char byte = text[index];
    if (byte == '\r' && index + 1 < text.size() && text[index + 1] == '\n') continue;
    if (byte == '\n' || byte == '\r') {
      line.append(", ");
    } else {
      line.push_back(byte);
    }
  }
  return line;
}

bool makes_number(std::string_view text) {
  const std::string kept = phone_digits(text);
  std::string_view digits = kept;
  // phone_digits keeps only a minus sign that stands before a digit.
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  return !digits.empty() && is_digit(digits.front());
}

std::string phone_digits(std::string_view text) {
  if (text.size() >= 4 && std::tolower(static_cast<unsigned char>(text[0])) == 't' &&
      std::tolower(static_cast<unsigned char>(text[1])) == 'e' &&
      std::tolower(static_cast<unsigned char>(text[2])) == 'l' && text[3] == ':') {
    text.remove_prefix(4);
  }
  // Blanks and hyphens of Unicode, as phones and spreadsheets write them between digits.
  constexpr std::array<std::string_view, 5> kWideSeparators = {
      "\xC2\xA0", "\xE2\x80\x90", "\xE2\x80\x91", "\xE2\x80\xAF", "\xE2\x80\x89"};
  std::string digits;
  for (std::size_t index = 0; index < text.size(); ++index) {
    const std::string_view rest = text.substr(index);
    const auto* wide =
        std::find_if(kWideSeparators.begin(), kWideSeparators.end(),
                     [rest](std::string_view mark) { return rest.starts_with(mark); });
    if (wide != kWideSeparators.end()) {
      index += wide->size() - 1;
      continue;
    }
    const char byte = text[index];
    const bool sign =
        byte == '-' && digits.empty() && index + 1 < text.size() && is_digit(text[index + 1]);
    if (sign ||
        (byte != ' ' && byte != '\t' && byte != '-' && byte != '.' && byte != '(' && byte != ')')) {
      digits.push_back(byte);
    }
  }
  return digits;
}

std::string shown_value(std::string_view text, bool cut) {
  std::size_t end = std::min(text.size(), kShownBytes);
  while (end < text.size() && end > 0 && is_utf8_continuation(text[end])) --end;
  const std::string_view kept = text.substr(0, end);
  std::string shown;
  for (std::size_t position = 0; position < kept.size();) {
    const std::size_t start = position;
    bool invalid = false;
    const char32_t character = next_utf8(kept, position, invalid);
    if (invalid || is_control_character(character)) {
      shown.push_back('?');
    } else {
      shown.append(kept.substr(start, position - start));
    }
  }
  if (end < text.size() || cut) shown.append("...");
  return shown;
}

std::string quoted_value(std::string_view text, bool cut) {
  return '"' + shown_value(text, cut) + '"';
}

}  // namespace addressbook
