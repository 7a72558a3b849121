#pragma once

#include <string>
#include <string_view>

#include "exchange/contact.h"

namespace addressbook {

// What a column of a contacts table holds, as its header names it.
enum class ColumnRole {
  other,  // nothing a table entry has a place for
  full_name,
  given_name,
  middle_name,
  family_name,
  formatted_address,
  street,
  extended_address,  // a second or third street line, a flat
  post_office_box,
  city,
  region,
  postal_code,
  country,
  address_label,  // what the address of the same group is for: "Home", "Work"
  phone,
  phone_label,  // what the phone of the same group is for: "Mobile", "* Home"
};

struct ColumnMeaning {
  ColumnRole role = ColumnRole::other;
  // Columns of one address or of one phone and its label share a group: "home", "business",
  // "address 2", "phone 1"; empty for the columns of the table's one plain address.
  std::string group;
  ValueKind kind = ValueKind::other;  // of a phone or address column as its name says
  bool preferred = false;             // Outlook's "Primary Phone"
};

// The meaning of a header: this program's own (name, address, phone), Google's older and newer
// CSV (Name, Given Name, Phone 1 - Value, Address 1 - Formatted; First Name, Phone 1 - Label),
// Outlook's (First Name, Home Street, Business City, Mobile Phone), Thunderbird's (Display
// Name, Home Address, Work ZipCode, Mobile Number) and common names like "Full Name" or "Cell
// Phone". Case and blanks do not matter.
ColumnMeaning column_meaning(std::string_view header);

// What a label's text ("Mobile", "* Home", "Work Fax") says a value is for.
ValueKind kind_of_label_text(std::string_view label);

// The columns a header needs one of, for the message when it has none.
inline constexpr std::string_view kUnderstoodColumns =
    "a name column (Name, Full Name, Display Name, First Name, Given Name, Last Name, Family "
    "Name), with address columns (Address, Home Street, Home City, Address 1 - Formatted...) "
    "and phone columns (Phone, Mobile Phone, Home Phone, Phone 1 - Value...)";

}  // namespace addressbook
