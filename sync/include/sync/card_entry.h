#pragma once

#include <string>
#include <vector>

#include "exchange/contact.h"
#include "exchange/latin_letters.h"
#include "sync/book_record.h"

namespace addressbook {

// A card's contact as the book stores it, by the rules import stores a contact by.
struct CardEntry {
  BookRecord record;
  std::vector<std::string> losses;  // each way the record falls short of the card, in UTF-8
                                    // as import words it; empty when it is the contact exactly
  std::string shown_name;           // the contact's name as a report shows it, in UTF-8
  bool empty = false;               // no name, no address and no phone: nothing worth an entry
};

// With latin, letters of other scripts are written in Latin letters, as import writes them.
CardEntry entry_of_card(const Contact& contact, LatinLetters* latin = nullptr);

// The card written for a record the book made: its UID, FN, N, ADR and TEL.
std::string card_of_record(const std::string& uid, const BookRecord& record);

// The record as its own card reads back: the same, but for what import's rules change, such
// as blanks around a name.
BookRecord record_from_its_card(const BookRecord& record);

// A new random UID (a version 4 UUID in lower case), which is also a safe file name.
std::string random_uid();

}  // namespace addressbook
