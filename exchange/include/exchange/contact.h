#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace addressbook {

// The most of one value a reader keeps. Far beyond what a table entry holds, so a value cut
// here can never be stored exactly, yet a line of any length costs no more memory than this.
inline constexpr std::size_t kKeptValueBytes = 4096;

// The most phones, addresses and names of fields without a place that a reader keeps of one
// contact; the rest are only counted.
inline constexpr std::size_t kKeptValues = 16;

// One value of a contact as UTF-8 text, with what happened to it on the way in.
struct ContactText {
  std::string text;
  bool cut = false;      // longer than kKeptValueBytes: only the start is kept
  bool invalid = false;  // bytes that were not text in their character set became U+FFFD
};

// What a phone or an address is for, in the order one is kept over another when the
// contact marks none as preferred: a mobile number before a home one, and so on.
enum class ValueKind { mobile, home, work, other, fax, pager };

// A phone number or an address of a contact, as written.
struct ContactValue {
  ContactText text;
  ValueKind kind = ValueKind::other;
  int preference = 0;  // 0: not marked; 1 is the most preferred, then 2 and on
};

// A contact as a reader found it, before it meets the table's limits.
struct Contact {
  std::size_t line = 0;  // where it begins in its file, counted from 1
  ContactText name;
  std::vector<ContactValue> phones;  // in the file's order, at most kKeptValues
  std::size_t phones_not_kept = 0;   // further phones, beyond kKeptValues
  std::vector<ContactValue> addresses;
  std::size_t addresses_not_kept = 0;
  // The properties or columns with text that a table entry has no place for (EMAIL, PHOTO,
  // "E-mail Address"...), each once, in the order first found; at most kKeptValues.
  std::vector<std::string> unplaced;
  ContactText uid;  // a card's UID as written, the first when it has several
};

// Adds a value to a contact's list, or counts it when the list is full.
void keep_value(std::vector<ContactValue>& values, std::size_t& not_kept, ContactValue value);

// Adds a part to text made of parts, behind the separator unless it is the first; an empty
// part adds nothing.
void append_part(std::string& joined, std::string_view part, std::string_view separator);

// Adds a field name to a contact's unplaced names, once.
void keep_unplaced(Contact& contact, std::string_view name);

// Why a file is not read as contacts.
struct ReadFailure {
  std::size_t line = 0;  // counted from 1
  std::string message;
};

}  // namespace addressbook
