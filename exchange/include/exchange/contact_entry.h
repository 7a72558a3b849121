#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/contact.h"
#include "exchange/latin_letters.h"

namespace addressbook {

// One way a table entry differs from the contact it was made of.
enum class LossKind {
  no_name,
  name_cut,
  name_changed,  // characters the code page lacks, or that a database file cannot hold
  no_address,
  address_cut,
  address_changed,
  other_addresses,  // only one of several is kept
  no_phone,
  phone_not_a_number,
  other_phones,
  leading_plus,
  leading_zero,
  phone_cut,
  phone_part,   // only the digits up to the first other character are kept
  passed_over,  // text of the contact a reader could not read as any of its fields
};

struct Loss {
  LossKind kind;
  // What was kept and what was dropped, as a report says it, in UTF-8: "kept the mobile
  // number 14085555270; left out 5551234 (home)".
  std::string words;
};

// A contact as a table entry, and every way it is not exactly the contact.
struct ContactEntry {
  std::string name;     // code page bytes, within the table's limits
  std::string address;  // code page bytes, within the table's limits
  std::int64_t phone = 0;
  std::vector<Loss> losses;  // in the order name, address, phone
  bool empty = false;        // no name, no address and no phone: nothing worth an entry
};

// Turns a contact into what the table can hold, by the table's own limits and phone
// conversion: of several phones or addresses the one chosen_value picks, the same number or
// address written twice counted once; texts in code page
// 437 with the nearest letters for the ones it lacks and '?' where none is near, cut to their
// limits; "-" for an empty name or address; the number the phone's digits make, 0 for none.
// With latin, letters of other scripts are written in Latin letters (code_page_from_utf8).
// Nothing is printed: every difference is in the losses.
ContactEntry entry_of_contact(const Contact& contact, LatinLetters* latin = nullptr);

// An address written over several lines as one line: each line break (LF, CR LF or CR)
// becomes a comma and a blank.
std::string address_on_one_line(std::string_view text);

// Whether a phone's text makes a number: a digit, after phone_digits and a sign.
bool makes_number(std::string_view text);

// The phone text without the blanks, dashes, dots and parentheses that people write between
// digits, and without a "tel:" scheme; a leading minus sign before a digit stays.
std::string phone_digits(std::string_view text);

// A value as a report shows it: control characters (is_control_character) and bytes that are
// not UTF-8 as '?', at most its first 60 bytes (whole characters), "..." behind a value shown
// or kept only in part.
std::string shown_value(std::string_view text, bool cut = false);

// The same in double quotes.
std::string quoted_value(std::string_view text, bool cut = false);

}  // namespace addressbook
