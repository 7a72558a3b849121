#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sync/book_record.h"
#include "sync/card_entry.h"
#include "sync/card_patch.h"
#include "sync/field_merge.h"
#include "sync/sync_state.h"

namespace addressbook {

// A card file of the folder as the merge sees it.
struct FolderCard {
  std::string file;
  std::string hash;                // the SHA-1 of its bytes, in hex
  std::string uid;                 // its UID; empty when it has none
  std::optional<CardEntry> entry;  // its contact as the book would store it; nothing when the
                                   // file holds no card that can be read
  std::string problem;             // then what is wrong with it
};

struct CardWrite {
  std::string file;
  std::string bytes;
};

// A card rewritten in place, same name and UID, with only the lines of the fields the book
// changed.
struct CardPatch {
  std::string file;
  std::string hash;              // the digest it must still have, or it is left alone
  BookRecord record;             // what the book holds of it now
  CardFields fields;             // the fields it takes from the record
  std::size_t state_record = 0;  // the record of the new state whose card it is, whose digest
                                 // becomes the patched card's; also its row in the new book

  friend bool operator==(const CardPatch&, const CardPatch&) = default;
};

struct CardRemoval {
  std::string file;
  std::string hash;  // the digest it must still have, or it is left alone
};

struct SyncCounts {
  int records_added = 0;
  int records_removed = 0;
  int records_replaced = 0;
  int cards_written = 0;
  int cards_removed = 0;
  int conflicts = 0;
  int outside = 0;     // cards the book has no room for
  int unreadable = 0;  // cards that cannot be read, new or not

  friend bool operator==(const SyncCounts&, const SyncCounts&) = default;
};

// One line of a sync's report, about one card file (or none: the folder as a whole).
struct SyncNote {
  std::string file;
  std::string text;
  bool needs_user = true;  // something this run found that the user should see to; a state
                           // that stays as it is (cards waiting outside a full book) does not

  friend bool operator==(const SyncNote&, const SyncNote&) = default;
};

// What makes the book and the folder agree.
struct SyncPlan {
  std::vector<BookRecord> book;  // the book afterwards, in its order
  std::vector<CardWrite> writes;
  std::vector<CardPatch> patches;
  std::vector<CardRemoval> removals;
  // Records as they were before they left the book with their cards, or a card changed them.
  std::vector<BookRecord> removed_records;
  SyncState state;  // the state to keep for the next sync, once both sides are written
  SyncCounts counts;
  std::vector<SyncNote> notes;
};

// The three-way merge of a book and a folder of cards against the state of their last sync,
// record by record and card by card, each record of the state found in the book by
// align_records. A record keeps its row; records from cards go behind the others. Nothing is
// lost on either side: a record leaves the book only when its card left the folder, a card
// leaves the folder only when its record left the book and the card is unchanged, a card
// changed in the folder wins over its record's removal, a record changed in the book over its
// card's, and cards the book has no room for wait outside it. A record changed in the book
// patches its card; changed on both sides, the two are merged field by field (merge_fields,
// winner deciding a field changed on both). New records get cards of their own, with UIDs
// from new_uid. Records and cards without a state to pair them (a first sync, or one whose
// state was lost) are paired by what they share, not copied.
// A record whose card file is now one the sync skips (a link, a folder) stays in the book
// as it is: the file is no card that was deleted.
SyncPlan merge_book_and_folder(const SyncState& last, const std::vector<BookRecord>& book,
                               const std::vector<FolderCard>& folder,
                               const std::function<std::string()>& new_uid,
                               ConflictWinner winner = ConflictWinner::card,
                               const std::set<std::string>& skipped_files = {});

// A patch the card refused, its lines being such that no rewrite reads back as the record:
// the card wins, as in a conflict, so that the sync settles and nothing is lost. The book's row
// takes the card's contact and the state the card as it is, and a line names each value of the
// book's that gave way, to be entered again where the card is kept. A card that cannot be read
// any more leaves the book's record as it is, and the state takes it with the card as it is.
// cards is the folder as the merge saw it.
void keep_refused_card(SyncPlan& plan, const CardPatch& patch,
                       const std::vector<FolderCard>& cards);

}  // namespace addressbook
