#include "exchange/csv_columns.h"

#include <algorithm>
#include <array>
#include <optional>

namespace addressbook {

namespace {

// A header as it is compared: lower case, without blanks.
std::string column_key(std::string_view header) {
  std::string key;
  for (const char byte : header) {
    if (byte == ' ' || byte == '\t') continue;
    key.push_back(byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte);
  }
  return key;
}

struct Named {
  std::string_view key;
  ColumnRole role;
  ValueKind kind;
  bool preferred;
};

using enum ColumnRole;

constexpr std::array<Named, 44> kNamed = {{
    {"name", full_name, ValueKind::other, false},
    {"fullname", full_name, ValueKind::other, false},
    {"displayname", full_name, ValueKind::other, false},
    {"formattedname", full_name, ValueKind::other, false},
    {"fn", full_name, ValueKind::other, false},
    {"firstname", given_name, ValueKind::other, false},
    {"givenname", given_name, ValueKind::other, false},
    {"middlename", middle_name, ValueKind::other, false},
    {"additionalname", middle_name, ValueKind::other, false},
    {"lastname", family_name, ValueKind::other, false},
    {"familyname", family_name, ValueKind::other, false},
    {"surname", family_name, ValueKind::other, false},
    // The table's one plain address, whole or in parts.
    {"address", formatted_address, ValueKind::other, false},
    {"postaladdress", formatted_address, ValueKind::other, false},
    {"streetaddress", formatted_address, ValueKind::other, false},
    {"label", formatted_address, ValueKind::other, false},
    {"street", street, ValueKind::other, false},
    {"city", city, ValueKind::other, false},
    {"state", region, ValueKind::other, false},
    {"region", region, ValueKind::other, false},
    {"zip", postal_code, ValueKind::other, false},
    {"zipcode", postal_code, ValueKind::other, false},
    {"postalcode", postal_code, ValueKind::other, false},
    {"postcode", postal_code, ValueKind::other, false},
    {"country", country, ValueKind::other, false},
    // Phones, Outlook's many kinds among them.
    {"phone", phone, ValueKind::other, false},
    {"phonenumber", phone, ValueKind::other, false},
    {"telephone", phone, ValueKind::other, false},
    {"tel", phone, ValueKind::other, false},
    {"otherphone", phone, ValueKind::other, false},
    {"primaryphone", phone, ValueKind::other, true},
    {"assistant'sphone", phone, ValueKind::other, false},
    {"callback", phone, ValueKind::other, false},
    {"carphone", phone, ValueKind::other, false},
    {"isdn", phone, ValueKind::other, false},
    {"radiophone", phone, ValueKind::other, false},
    {"tty/tddphone", phone, ValueKind::other, false},
    {"mobile", phone, ValueKind::mobile, false},
    {"mobilephone", phone, ValueKind::mobile, false},
    {"mobilenumber", phone, ValueKind::mobile, false},
    {"cellphone", phone, ValueKind::mobile, false},
    {"cell", phone, ValueKind::mobile, false},
    {"companymainphone", phone, ValueKind::work, false},
    {"pagernumber", phone, ValueKind::pager, false},
}};

// Phones and address parts named after what they are for: "Home Phone", "Business City".
struct Place {
  std::string_view prefix;
  std::string_view group;
  ValueKind kind;
};
constexpr std::array<Place, 4> kPlaces = {{
    {"home", "home", ValueKind::home},
    {"business", "work", ValueKind::work},
    {"work", "work", ValueKind::work},
    {"other", "other", ValueKind::other},
}};

struct Part {
  std::string_view suffix;
  ColumnRole role;
};
constexpr std::array<Part, 14> kPlaceParts = {{
    {"address", street},  // Thunderbird's first street line, or a whole address
    {"address2", extended_address},
    {"street", street},
    {"street2", extended_address},
    {"street3", extended_address},
    {"addresspobox", post_office_box},
    {"city", city},
    {"state", region},
    {"postalcode", postal_code},
    {"zipcode", postal_code},
    {"zip", postal_code},
    {"country", country},
    {"country/region", country},
    {"phone", phone},
}};

// Google's numbered columns: "phone 1 - value", "address 2 - postal code".
constexpr std::array<Part, 8> kNumberedAddressParts = {{
    {"formatted", formatted_address},
    {"street", street},
    {"extendedaddress", extended_address},
    {"pobox", post_office_box},
    {"city", city},
    {"region", region},
    {"postalcode", postal_code},
    {"country", country},
}};

std::optional<ColumnMeaning> numbered(std::string_view key, std::string_view what) {
  if (!key.starts_with(what)) return std::nullopt;
  std::string_view rest = key.substr(what.size());
  const std::size_t digits = rest.find_first_not_of("0123456789");
  if (digits == 0 || digits == std::string_view::npos || rest[digits] != '-') return std::nullopt;
  ColumnMeaning meaning;
  meaning.group = std::string(what) + ' ' + std::string(rest.substr(0, digits));
  rest.remove_prefix(digits + 1);
  if (rest == "type" || rest == "label") {
    meaning.role = what == "phone" ? phone_label : address_label;
    return meaning;
  }
  if (what == "phone") {
    if (rest != "value") return std::nullopt;
    meaning.role = phone;
    return meaning;
  }
  for (const Part& part : kNumberedAddressParts) {
    if (rest == part.suffix) {
      meaning.role = part.role;
      return meaning;
    }
  }
  return std::nullopt;
}

}  // namespace

ColumnMeaning column_meaning(std::string_view header) {
  const std::string key = column_key(header);
  for (const Named& named : kNamed) {
    if (key == named.key) return {named.role, {}, named.kind, named.preferred};
  }
  for (const Place& place : kPlaces) {
    if (!key.starts_with(place.prefix)) continue;
    const std::string_view suffix = std::string_view(key).substr(place.prefix.size());
    if (suffix == "phone2" || suffix == "fax") {
      return {phone, {}, suffix == "fax" ? ValueKind::fax : place.kind, false};
    }
    for (const Part& part : kPlaceParts) {
      if (suffix == part.suffix) {
        return {part.role, part.role == phone ? std::string() : std::string(place.group),
                place.kind, false};
      }
    }
  }
  if (key == "fax" || key == "faxnumber") return {phone, {}, ValueKind::fax, false};
  if (key == "pager") return {phone, {}, ValueKind::pager, false};
  for (const std::string_view what : {"phone", "address"}) {
    if (std::optional<ColumnMeaning> meaning = numbered(key, what)) return *meaning;
  }
  return {};
}

ValueKind kind_of_label_text(std::string_view label) {
  std::string key = column_key(label);
  if (key.starts_with('*')) key.erase(0, 1);
  if (key.find("fax") != std::string::npos) return ValueKind::fax;
  if (key.find("pager") != std::string::npos) return ValueKind::pager;
  if (key == "mobile" || key == "cell" || key == "iphone") return ValueKind::mobile;
  if (key == "home") return ValueKind::home;
  if (key == "work" || key == "business") return ValueKind::work;
  return ValueKind::other;
}

}  // namespace addressbook
