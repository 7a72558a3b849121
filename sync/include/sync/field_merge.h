#pragma once

#include <string>
#include <vector>

#include "sync/book_record.h"
#include "sync/card_patch.h"

namespace addressbook {

// Which side's value a field changed on both sides keeps.
enum class ConflictWinner { card, book };

enum class RecordField { name, address, phone };

// A field that changed on both sides to different values, or that differs where no base says
// which side changed it.
struct FieldConflict {
  RecordField field;
  bool book_won = false;

  friend bool operator==(const FieldConflict&, const FieldConflict&) = default;
};

struct FieldMerge {
  BookRecord record;                     // the contact as both sides are to hold it
  CardFields card_gets;                  // the fields the card is to take from it
  std::vector<FieldConflict> conflicts;  // in the order name, address, number
};

// One contact of the book and of the folder, merged field by field against what both held at
// the last sync (base; nothing when no sync paired them). A field changed on one side only is
// taken from that side; changed on both sides to the same value, it is that value; changed on
// both sides to different values, or different where there is no base, the winner's.
FieldMerge merge_fields(const BookRecord* base, const BookRecord& book, const BookRecord& card,
                        ConflictWinner winner);

}  // namespace addressbook
