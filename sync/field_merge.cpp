#include "sync/field_merge.h"

namespace addressbook {

namespace {

template <typename Value>
Value merged(const Value* base, const Value& book, const Value& card, RecordField field,
             ConflictWinner winner, FieldMerge& merge) {
  if (book == card) return book;
  const bool book_changed = base == nullptr || book != *base;
  const bool card_changed = base == nullptr || card != *base;
  if (book_changed && !card_changed) return book;
  if (card_changed && !book_changed) return card;
  const bool book_wins = winner == ConflictWinner::book;
  merge.conflicts.push_back(FieldConflict{field, book_wins});
  return book_wins ? book : card;
}

}  // namespace

FieldMerge merge_fields(const BookRecord* base, const BookRecord& book, const BookRecord& card,
                        ConflictWinner winner) {
  FieldMerge merge;
  merge.record.name =
      merged(base ? &base->name : nullptr, book.name, card.name, RecordField::name, winner, merge);
  merge.record.address = merged(base ? &base->address : nullptr, book.address, card.address,
                                RecordField::address, winner, merge);
  merge.record.phone = merged(base ? &base->phone : nullptr, book.phone, card.phone,
                              RecordField::phone, winner, merge);
  merge.card_gets = fields_changed(card, merge.record);
  return merge;
}

}  // namespace addressbook
