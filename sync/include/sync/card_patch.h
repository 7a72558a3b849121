#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sync/book_record.h"

namespace addressbook {

// Which of a record's fields a card is to take from it.
struct CardFields {
  bool name = false;
  bool address = false;
  bool phone = false;

  bool any() const { return name || address || phone; }
  friend bool operator==(const CardFields&, const CardFields&) = default;
};

// The fields in which two records differ.
CardFields fields_changed(const BookRecord& before, const BookRecord& after);

// A card's text with the fields given taken from the record, every other byte as it was: the
// name in FN (and N, where the card has one), the address in the one ADR the book keeps of the
// card's, the number in the one TEL it keeps. A field the card lacks gets a line of its own
// before END:VCARD; an address of "-" or a number of 0 removes the line that held it. New
// lines end as the card's first line does and are folded as long lines are. Nothing when the
// text is not one card.
std::optional<std::string> patch_card(std::string_view card, const BookRecord& record,
                                      CardFields fields);

}  // namespace addressbook
