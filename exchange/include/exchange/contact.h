#pragma once

#include <cstddef>
#include <string>

namespace addressbook {

// The most of one value a reader keeps. Far beyond what a table entry holds, so a value cut
// here can never be stored exactly, yet a line of any length costs no more memory than this.
inline constexpr std::size_t kKeptValueBytes = 4096;

// One value of a contact as UTF-8 text, with what happened to it on the way in.
struct ContactText {
  std::string text;
  bool cut = false;      // longer than kKeptValueBytes: only the start is kept
  bool invalid = false;  // bytes that were not text in their character set became U+FFFD
};

// A contact as a reader found it, before it meets the table's limits.
struct Contact {
  std::size_t line = 0;  // where it begins in its file, counted from 1
  ContactText name;
  ContactText address;  // the one used: the preferred or else the first
  int address_count = 0;
  bool address_preferred = false;  // the one used was marked preferred among several
  ContactText phone;               // the one used: the preferred or else the first
  int phone_count = 0;
  bool phone_preferred = false;  // the one used was marked preferred among several
};

// Why a file is not read as contacts.
struct ReadFailure {
  std::size_t line = 0;  // counted from 1
  std::string message;
};

}  // namespace addressbook
