#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/code_page_text.h"
#include "exchange/contact.h"

namespace addressbook {

// Why a contact cannot be stored exactly as a table entry.
enum class EntryProblem {
  no_name,
  name_too_long,
  no_address,
  address_too_long,
  outside_code_page,
  not_storable_character,
  invalid_text,
  no_phone,
  phone_not_one_number,
  phone_too_long,
  phone_leading_zero,
  phone_leading_plus,
  several_phones,
  several_addresses,
  table_full,
};

// The words a report uses for a problem of a contact.
std::string describe(EntryProblem problem, const Contact& contact);

// A contact as a table entry, and every reason it is not exactly the contact.
struct ContactEntry {
  std::string name;     // code page bytes, within the table's limits
  std::string address;  // code page bytes, within the table's limits
  std::int64_t phone = 0;
  std::vector<EntryProblem> problems;
};

// Turns a contact into what the table can hold, by the table's own limits and phone
// conversion: texts cut to their limits, characters without a byte as '?', an empty name or
// address as "-", and the number the phone text converts to.
ContactEntry entry_of_contact(const Contact& contact);

// An address written over several lines as one line: each line break (LF or CR LF) becomes a
// comma and a blank.
std::string address_on_one_line(std::string_view text);

// The phone text without the blanks, dashes, dots and parentheses that people write between
// digits, and without a "tel:" scheme; a leading minus sign before a digit stays.
std::string phone_digits(std::string_view text);

}  // namespace addressbook
