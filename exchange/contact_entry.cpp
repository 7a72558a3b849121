#include "exchange/contact_entry.h"

#include <algorithm>
#include <cctype>

#include "model/entry_table.h"

namespace addressbook {

namespace {

// What a table entry holds where the contact has nothing: a field may not be empty.
constexpr std::string_view kNothing = "-";

void add_problem(std::vector<EntryProblem>& problems, EntryProblem problem) {
  if (std::find(problems.begin(), problems.end(), problem) == problems.end()) {
    problems.push_back(problem);
  }
}

// The code page bytes of a text within limit, noting every way they differ from it.
std::string table_text(const ContactText& text, int limit, EntryProblem empty,
                       EntryProblem too_long, std::vector<EntryProblem>& problems) {
  CodePageText bytes = code_page_from_utf8(text.text);
  if (text.invalid || bytes.invalid_utf8) {
    add_problem(problems, EntryProblem::invalid_text);
  }
  if (bytes.outside_code_page) {
    add_problem(problems, EntryProblem::outside_code_page);
  }
  if (bytes.not_storable) {
    add_problem(problems, EntryProblem::not_storable_character);
  }
  if (bytes.bytes.empty()) {
    add_problem(problems, empty);
    return std::string(kNothing);
  }
  if (text.cut || chkstrdig(bytes.bytes, limit) == -1) {
    add_problem(problems, too_long);
    bytes.bytes.resize(std::min(bytes.bytes.size(), static_cast<std::size_t>(limit)));
  }
  return bytes.bytes;
}

bool is_digit(char byte) {
  return byte >= '0' && byte <= '9';
}

std::int64_t table_phone(const Contact& contact, std::vector<EntryProblem>& problems) {
  const std::size_t earlier_problems = problems.size();
  if (contact.phone_count > 1) {
    add_problem(problems, EntryProblem::several_phones);
  }
  if (contact.phone.invalid) {
    add_problem(problems, EntryProblem::invalid_text);
  }
  std::string digits = phone_digits(contact.phone.text);
  if (digits.empty()) {
    add_problem(problems, EntryProblem::no_phone);
    return 0;
  }
  const bool signed_number = digits.front() == '+' || digits.front() == '-';
  const std::string_view number = std::string_view(digits).substr(signed_number ? 1 : 0);
  if (number.empty() || !std::all_of(number.begin(), number.end(), is_digit)) {
    add_problem(problems, EntryProblem::phone_not_one_number);
  } else if (digits.front() == '+') {
    add_problem(problems, EntryProblem::phone_leading_plus);
  }
  if (number.size() > 1 && number.front() == '0') {
    add_problem(problems, EntryProblem::phone_leading_zero);
  }
  if (contact.phone.cut || chkstrdig(digits, kPhoneTextLimit) == -1) {
    add_problem(problems, EntryProblem::phone_too_long);
    digits.resize(static_cast<std::size_t>(kPhoneTextLimit));
  }
  const std::int64_t stored = phone_from_text(digits);
  // Whatever else the number cannot keep ("-0", say) still shows in its written form.
  if (problems.size() == earlier_problems && std::to_string(stored) != digits) {
    add_problem(problems, EntryProblem::phone_not_one_number);
  }
  return stored;
}

}  // namespace

std::string address_on_one_line(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (const char byte : text) {
    if (byte == '\n') {
      line.append(", ");
    } else if (byte != '\r') {
      line.push_back(byte);
    }
  }
  return line;
}

std::string phone_digits(std::string_view text) {
  if (text.size() >= 4 && std::tolower(static_cast<unsigned char>(text[0])) == 't' &&
      std::tolower(static_cast<unsigned char>(text[1])) == 'e' &&
      std::tolower(static_cast<unsigned char>(text[2])) == 'l' && text[3] == ':') {
    text.remove_prefix(4);
  }
  std::string digits;
  for (std::size_t index = 0; index < text.size(); ++index) {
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

std::string describe(EntryProblem problem, const Contact& contact) {
  switch (problem) {
    case EntryProblem::no_name:
      return "no name";
    case EntryProblem::name_too_long:
      return "a name longer than " + std::to_string(kNameLimit) + " bytes";
    case EntryProblem::no_address:
      return "no address";
    case EntryProblem::address_too_long:
      return "an address longer than " + std::to_string(kAddressLimit) + " bytes";
    case EntryProblem::outside_code_page:
      return "characters outside the code page";
    case EntryProblem::not_storable_character:
      return "characters a database file cannot hold";
    case EntryProblem::invalid_text:
      return "bytes that are not text in their character set";
    case EntryProblem::no_phone:
      return "no phone";
    case EntryProblem::phone_not_one_number:
      return "a phone that is not one number";
    case EntryProblem::phone_too_long:
      return "a phone longer than " + std::to_string(kPhoneTextLimit) + " characters";
    case EntryProblem::phone_leading_zero:
      return "a leading zero the number cannot keep";
    case EntryProblem::phone_leading_plus:
      return "a leading \"+\" the number cannot keep";
    case EntryProblem::several_phones:
      return contact.phone_preferred ? "several phone numbers (the preferred one is used)"
                                     : "several phone numbers (the first is used)";
    case EntryProblem::several_addresses:
      return contact.address_preferred ? "several addresses (the preferred one is used)"
                                       : "several addresses (the first is used)";
    case EntryProblem::table_full:
      return "more than " + std::to_string(kMaxEntries) + " contacts (the first " +
             std::to_string(kMaxEntries) + " are kept)";
  }
  return {};
}

ContactEntry entry_of_contact(const Contact& contact) {
  ContactEntry entry;
  entry.name = table_text(contact.name, kNameLimit, EntryProblem::no_name,
                          EntryProblem::name_too_long, entry.problems);
  entry.address = table_text(contact.address, kAddressLimit, EntryProblem::no_address,
                             EntryProblem::address_too_long, entry.problems);
  if (contact.address_count > 1) {
    add_problem(entry.problems, EntryProblem::several_addresses);
  }
  entry.phone = table_phone(contact, entry.problems);
  return entry;
}

}  // namespace addressbook
