#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace addressbook {

// The most of one value a reader keeps. Far beyond what a table entry holds, so a value cut
// here can never be stored exactly, yet a line of any length costs no more memory than this.
inline constexpr std::size_t kKeptValueBytes = 4096;

// The most phones, addresses and names of fields without a place that a reader keeps of one
// contact besides the one a table entry would keep of them; the rest are only counted.
inline constexpr std::size_t kKeptValues = 16;

// One value of a contact as UTF-8 text, with what happened to it on the way in.
struct ContactText {
  std::string text;
  bool cut = false;      // longer than kKeptValueBytes: only the start is kept
  bool invalid = false;  // bytes that were not text in their character set became U+FFFD
  bool trimmed = false;  // blanks around the value, or around parts of it, are not kept
  // A character set named for the value that nothing here reads: only its ASCII bytes are
  // kept, the others became U+FFFD. Empty when the value was read.
  std::string unread_character_set{};
};

// What a phone or an address is for, in the order one is kept over another when the
// contact marks none as preferred: a mobile number before a home one, and so on.
enum class ValueKind { mobile, home, work, other, fax, pager };
inline constexpr std::size_t kValueKinds = 6;

// A phone number or an address of a contact, as written.
struct ContactValue {
  ContactText text;
  ValueKind kind = ValueKind::other;
  int preference = 0;    // 0: not marked; 1 is the most preferred, then 2 and on
  bool number = true;    // false for a phone whose text makes no number ("n/a", "sip:ann@x")
  std::size_t line = 0;  // the line of its file it was read from, counted from 1; 0 for none
};

// The values of one list beyond those a reader keeps, counted by kind.
struct ValuesNotKept {
  std::array<std::size_t, kValueKinds> by_kind{};
  std::size_t count() const;
  bool operator==(const ValuesNotKept&) const = default;
};

// A contact as a reader found it, before it meets the table's limits.
struct Contact {
  std::size_t line = 0;  // where it begins in its file, counted from 1
  ContactText name;
  // In the file's order, at most kKeptValues and the one chosen_value picks of all.
  std::vector<ContactValue> phones;
  ValuesNotKept phones_not_kept;  // further phones
  std::vector<ContactValue> addresses;
  ValuesNotKept addresses_not_kept;
  // The properties or columns with text that a table entry has no place for (EMAIL, PHOTO,
  // "E-mail Address"...), each once, in the order first found; at most kKeptValues.
  std::vector<std::string> unplaced;
  ContactText uid;  // a card's UID as written, the first when it has several
  // What of the contact's text a reader passed over, as a report says it ("line 5, which is
  // no property: "Ann""); at most kKeptValues, the rest counted.
  std::vector<std::string> passed_over;
  std::size_t passed_over_more = 0;
};

// Which of several values a table entry keeps: a number before a phone that makes none, then
// the one marked most preferred, then the first of the kind that comes first (mobile, home,
// work, other, fax, pager), else the first. Values must not be empty.
std::size_t chosen_value(const std::vector<ContactValue>& values);

// Whether chosen_value picks value over kept.
bool kept_over(const ContactValue& value, const ContactValue& kept);

// Adds a value to a contact's list. A full list keeps the value chosen_value would pick of all
// of them, and counts the others.
void keep_value(std::vector<ContactValue>& values, ValuesNotKept& not_kept, ContactValue value);

// Adds what a reader passed over to a contact's list, or counts it when the list is full.
void note_passed_over(Contact& contact, std::string words);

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
