/*
 * Checks merge_fields, which joins the book's and the card's version of one contact field by
 * field, measured against the record both agreed on last. Each row of the table gives the three
 * versions and the winner of conflicts, and expects the merged record, the fields the card must
 * take over and the conflicts found.
 */
#include "sync/field_merge.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace addressbook {
namespace {

const BookRecord kAnn{"Ann", "Hill", 5551234};

struct FieldMergeCase {
  const char* what;
  // Empty when no earlier agreement is known; the test then passes a null pointer.
  std::optional<BookRecord> base;
  BookRecord book;
  BookRecord card;
  ConflictWinner winner;
  BookRecord merged;
  // Marks the fields where the merged record differs from the card. If the card wins a conflict,
  // its field stays unmarked, as the card already holds the value.
  CardFields card_gets;
  // The flag of a conflict is true when the book's value was kept.
  std::vector<FieldConflict> conflicts;
};

// With no base, equal values still raise no conflict: in the last row "Ann" passes, while address
// and number are reported in that order.
const FieldMergeCase kFieldMergeCases[] = {
    {"unchanged", kAnn, kAnn, kAnn, ConflictWinner::card, kAnn, {}, {}},
    {"the card's number, the book's address: both kept",
     kAnn,
     {"Ann", "Sea Rd", 5551234},
     {"Ann", "Hill", 5550000},
     ConflictWinner::card,
     {"Ann", "Sea Rd", 5550000},
     {false, true, false},
     {}},
    {"changed on the card only",
     kAnn,
     kAnn,
     {"Ann", "Dale", 1},
     ConflictWinner::book,
     {"Ann", "Dale", 1},
     {},
     {}},
    {"changed in the book only",
     kAnn,
     {"Anna", "Hill", 2},
     kAnn,
     ConflictWinner::card,
     {"Anna", "Hill", 2},
     {true, false, true},
     {}},
    {"both to the same value: no conflict",
     kAnn,
     {"Ann", "Dale", 5551234},
     {"Ann", "Dale", 5551234},
     ConflictWinner::card,
     {"Ann", "Dale", 5551234},
     {},
     {}},
    {"both to different values: the card wins",
     kAnn,
     {"Ann", "Hill", 5550001},
     {"Ann", "Hill", 5550002},
     ConflictWinner::card,
     {"Ann", "Hill", 5550002},
     {},
     {{RecordField::phone, false}}},
    {"both to different values: the book wins when asked",
     kAnn,
     {"Ann", "Hill", 5550001},
     {"Ann", "Hill", 5550002},
     ConflictWinner::book,
     {"Ann", "Hill", 5550001},
     {false, false, true},
     {{RecordField::phone, true}}},
    {"no base: every difference is a conflict",
     std::nullopt,
     {"Ann", "Sea Rd", 5551234},
     {"Ann", "Hill", 5550000},
     ConflictWinner::card,
     {"Ann", "Hill", 5550000},
     {},
     {{RecordField::address, false}, {RecordField::phone, false}}},
};

TEST(FieldMerge, EachFieldFromTheSideThatChangedItAndConflictsByTheRule) {
  for (const FieldMergeCase& c : kFieldMergeCases) {
    const FieldMerge merge = merge_fields(c.base ? &*c.base : nullptr, c.book, c.card, c.winner);
    EXPECT_EQ(merge.record, c.merged) << c.what;
    EXPECT_EQ(merge.card_gets, c.card_gets) << c.what;
    EXPECT_EQ(merge.conflicts, c.conflicts) << c.what;
  }
}

}  // namespace
}  // namespace addressbook
