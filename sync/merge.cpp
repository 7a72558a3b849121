#include "sync/merge.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <deque>
#include <map>
#include <set>
#include <string_view>

#include "dbfile/record_format.h"
#include "exchange/contact_entry.h"
#include "exchange/sha1.h"
#include "model/entry_table.h"
#include "sync/record_alignment.h"
#include "text/cp437.h"

namespace addressbook {

namespace {

// Records are equal when their database records are: the bytes name them exactly.
std::string key_of(const BookRecord& record) {
  return format_record(record.name, record.address, record.phone);
}

std::string shown_text(const std::string& code_page) {
  return quoted_value(glyphs_as_utf8(code_page));
}

std::string shown_field(RecordField field, const BookRecord& record) {
  switch (field) {
    case RecordField::name:
      return shown_text(record.name);
    case RecordField::address:
      return shown_text(record.address);
    case RecordField::phone:
      break;
  }
  return std::to_string(record.phone);
}

std::string_view field_word(RecordField field) {
  switch (field) {
    case RecordField::name:
      return "name";
    case RecordField::address:
      return "address";
    case RecordField::phone:
      break;
  }
  return "number";
}

class Merge {
 public:
  Merge(const SyncState& last, const std::vector<BookRecord>& book,
        const std::vector<FolderCard>& folder, const std::function<std::string()>& new_uid,
        ConflictWinner winner, const std::set<std::string>& skipped_files)
      : last_(last),
        new_uid_(new_uid),
        winner_(winner),
        skipped_files_(skipped_files),
        book_(book),
        synced_(book.size()),
        taken_(book.size(), false) {
    rows_.assign(book.begin(), book.end());
    for (const FolderCard& card : folder) {
      cards_.emplace(card.file, &card);
    }
    for (const SyncedRecord& synced : last.records) {
      state_files_.insert(synced.file);
    }
  }

  SyncPlan run() {
    match_records();
    for (std::size_t index = 0; index < last_.records.size(); ++index) {
      follow(last_.records[index], matched_[index]);
    }
    for (const FolderCard* card : returning_) {
      settle_conflict(*card);
    }
    // Cards that hold a new record exactly first, so that one merely like it takes none.
    for (std::size_t row = 0; row < taken_.size(); ++row) {
      if (!taken_[row]) {
        pair_with_same_card(row);
      }
    }
    for (std::size_t row = 0; row < taken_.size(); ++row) {
      if (!taken_[row] && !synced_[row]) {
        give_card(row);
      }
    }
    remove_leaving_cards();
    take_in_cards();
    return finish();
  }

 private:
  // Each record of the last sync finds its row, as it stands or as the book changed it.
  void match_records() {
    std::vector<BookRecord> records;
    records.reserve(last_.records.size());
    for (const SyncedRecord& synced : last_.records) {
      records.push_back(synced.record);
    }
    matched_ = align_records(records, book_);
    for (const std::optional<std::size_t>& row : matched_) {
      if (row) {
        taken_[*row] = true;
      }
    }
    for (std::size_t row = 0; row < rows_.size(); ++row) {
      if (!taken_[row]) {
        free_rows_[key_of(*rows_[row])].push_back(row);
      }
    }
  }

  const FolderCard* card_named(const std::string& file) const {
    const auto found = cards_.find(file);
    return found == cards_.end() ? nullptr : found->second;
  }

  // The card of a record of the last sync: the file it was, or a file no record of the state
  // names that holds a card of the same UID (the card was renamed).
  const FolderCard* card_of(const SyncedRecord& synced) const {
    if (const FolderCard* card = card_named(synced.file)) {
      return card;
    }
    if (synced.uid.empty()) {
      return nullptr;
    }
    for (const auto& [file, card] : cards_) {
      if (card->uid == synced.uid && !state_files_.contains(file) && !used_.contains(file)) {
        return card;
      }
    }
    return nullptr;
  }

  // A record of the last sync and its card, each as they are now.
  void follow(const SyncedRecord& synced, std::optional<std::size_t> row) {
    const FolderCard* card = card_of(synced);
    if (card != nullptr) {
      used_.insert(card->file);
    }
    const bool unchanged = card != nullptr && card->hash == synced.card_hash;
    SyncedRecord kept = synced;
    kept.unread_hash.clear();
    if (card != nullptr) {
      kept.file = card->file;
    }
    if (row) {
      const bool edited = *rows_[*row] != synced.record;
      // A card file now skipped is told of as such; the record, and any edit of it, waits for
      // a card there again.
      if ((unchanged && !edited) || (card == nullptr && skipped_files_.contains(synced.file))) {
        synced_[*row] = kept;
      } else if (card == nullptr && !edited) {
        plan_.removed_records.push_back(*rows_[*row]);
        rows_[*row].reset();
        ++plan_.counts.records_removed;
      } else if (card == nullptr) {
        // The edit is kept, in a card of its own: dropping it would lose what was typed.
        ++plan_.counts.conflicts;
        note(synced.file, shown_text(rows_[*row]->name) +
                              ": changed in the book, but its card was deleted from the folder "
                              "since the last sync; the record stays and gets a new card");
        taken_[*row] = false;
      } else if (unchanged) {
        patch(*row, *card, *rows_[*row], fields_changed(synced.record, *rows_[*row]));
      } else if (!card->entry) {
        // Read again at the next sync; until then the record stands. The same bytes again are
        // said, but no longer ask for the user.
        note(card->file, card->problem + "; its record stays as it was",
             synced.unread_hash != card->hash);
        ++plan_.counts.unreadable;
        kept.unread_hash = card->hash;
        synced_[*row] = kept;
      } else {
        merge_contact(&synced.record, *row, *card);
      }
      return;
    }
    if (card == nullptr) {
      return;  // gone from both sides
    }
    if (unchanged) {
      leaving_.push_back(card);
    } else if (!card->entry) {
      note(card->file,
           card->problem +
               "; its record left the book, but the card changed, so it stays in the folder",
           synced.unread_hash != card->hash);
      // Kept as a card outside the book, said again but no longer news.
      plan_.state.outside.push_back(OutsideCard{card->file, card->hash});
      ++plan_.counts.unreadable;
    } else {
      returning_.push_back(card);
    }
  }

  // A record and a card of one contact, both perhaps changed since base, made one: the row
  // takes what the card changed, the card what the book changed.
  void merge_contact(const BookRecord* base, std::size_t row, const FolderCard& card) {
    const CardEntry& entry = *card.entry;
    const FieldMerge merged = merge_fields(base, *rows_[row], entry.record, winner_);
    for (const FieldConflict& conflict : merged.conflicts) {
      note_conflict(base != nullptr, conflict, *rows_[row], card);
    }
    if (merged.record != *rows_[row]) {
      plan_.removed_records.push_back(*rows_[row]);
      rows_[row] = merged.record;
      ++plan_.counts.records_replaced;
      note_losses(card);
    }
    if (merged.card_gets.any()) {
      patch(row, card, merged.record, merged.card_gets);
    } else {
      synced_[row] = SyncedRecord{merged.record, card.uid, card.file, card.hash, ""};
    }
  }

  void note_conflict(bool had_base, const FieldConflict& conflict, const BookRecord& book,
                     const FolderCard& card) {
    ++plan_.counts.conflicts;
    const std::string field(field_word(conflict.field));
    const std::string book_value = shown_field(conflict.field, book);
    const std::string card_value = shown_field(conflict.field, card.entry->record);
    std::string text = card.entry->shown_name + ": the " + field +
                       (had_base ? " changed in the book and in the card since the last sync"
                                 : " differs between the book and the card, and no earlier "
                                   "sync tells which is newer");
    if (conflict.book_won) {
      text += "; the book's " + book_value + " is kept, the card's was " + card_value;
    } else {
      text += "; the card's " + card_value + " is kept, the book's was " + book_value +
              " (--book-wins keeps the book's)";
    }
    note(card.file, std::move(text));
  }

  // The card rewritten in place to hold the record's fields given.
  void patch(std::size_t row, const FolderCard& card, const BookRecord& record, CardFields fields) {
    patches_.emplace_back(row, CardPatch{card.file, card.hash, record, fields, 0});
    synced_[row] = SyncedRecord{record, card.uid, card.file, card.hash, ""};
    ++plan_.counts.cards_written;
  }

  // A card changed in the folder whose record left the book: the card wins, unless the book
  // already holds its contact as a new record (written by a sync that never saved its state).
  void settle_conflict(const FolderCard& card) {
    std::deque<std::size_t>& rows = free_rows_[key_of(card.entry->record)];
    if (!rows.empty()) {
      const std::size_t row = rows.front();
      rows.pop_front();
      taken_[row] = true;
      synced_[row] = SyncedRecord{card.entry->record, card.uid, card.file, card.hash, ""};
      return;
    }
    ++plan_.counts.conflicts;
    note(card.file, card.entry->shown_name +
                        ": deleted in the book, but its card changed in the folder since the "
                        "last sync; the card wins and its contact comes back");
    incoming_.push_back(&card);
  }

  // A record new to the sync: paired with a card that holds just that contact and belongs to
  // no record in the book, or else given a card of its own. A card this program wrote for the
  // record holds it as import reads it back, which may differ (blanks around a name are dropped).
  void pair_with_same_card(std::size_t row) {
    if (!candidates_built_) {
      build_candidates();
    }
    const BookRecord& record = *rows_[row];
    std::deque<const FolderCard*>* cards = &candidates_[key_of(record)];
    if (cards->empty() && unclaimed_ > 0) {
      cards = &candidates_[key_of(record_from_its_card(record))];
    }
    if (!cards->empty()) {
      const FolderCard& card = *cards->front();
      cards->pop_front();
      --unclaimed_;
      used_.insert(card.file);
      kept_.insert(card.file);
      synced_[row] = SyncedRecord{record, card.uid, card.file, card.hash, ""};
    }
  }

  // A record new to the sync that no card holds exactly: the card of the same contact changed
  // on one side or both, with no state to tell, or else a card of its own.
  void give_card(std::size_t row) {
    const BookRecord& record = *rows_[row];
    if (const FolderCard* card = take_card_sharing(record)) {
      used_.insert(card->file);
      kept_.insert(card->file);
      merge_contact(nullptr, row, *card);
      return;
    }
    std::string uid = new_uid_();
    std::string file = uid + ".vcf";
    while (card_named(file) != nullptr || !planned_files_.insert(file).second) {
      uid = new_uid_();
      file = uid + ".vcf";
    }
    std::string bytes = card_of_record(uid, record);
    std::string hash = hex_of(sha1(bytes));
    synced_[row] = SyncedRecord{record, uid, file, hash, ""};
    plan_.writes.push_back(CardWrite{std::move(file), std::move(bytes)});
    ++plan_.counts.cards_written;
  }

  // An unclaimed card that shares two fields with the record, or else its name when no other
  // unclaimed card and no other record new to the book has it; taken from the candidates.
  const FolderCard* take_card_sharing(const BookRecord& record) {
    if (unclaimed_ == 0) {
      return nullptr;
    }
    std::deque<const FolderCard*>* named_list = nullptr;
    std::deque<const FolderCard*>::iterator named;
    int same_name = 0;
    for (auto& [key, cards] : candidates_) {
      for (auto card = cards.begin(); card != cards.end(); ++card) {
        const BookRecord& held = (*card)->entry->record;
        if (shared_fields(record, held) >= 2) {
          return take(cards, card);
        }
        if (held.name == record.name && ++same_name == 1) {
          named_list = &cards;
          named = card;
        }
      }
    }
    if (same_name == 1 && new_rows_named(record.name) == 1) {
      return take(*named_list, named);
    }
    return nullptr;
  }

  const FolderCard* take(std::deque<const FolderCard*>& cards,
                         const std::deque<const FolderCard*>::iterator& card) {
    const FolderCard* taken = *card;
    cards.erase(card);
    --unclaimed_;
    return taken;
  }

  int new_rows_named(const std::string& name) const {
    int count = 0;
    for (std::size_t row = 0; row < rows_.size(); ++row) {
      count += static_cast<int>(!taken_[row] && rows_[row] && rows_[row]->name == name);
    }
    return count;
  }

  void build_candidates() {
    candidates_built_ = true;
    for (const auto& [file, card] : cards_) {
      if (!used_.contains(file) && card->entry) {
        candidates_[key_of(card->entry->record)].push_back(card);
        ++unclaimed_;
      }
    }
    // An unchanged card whose record left the book stays for a record new to the book that
    // holds just its contact, as when the state was edited by hand: a card written afresh
    // would lose what only the card holds.
    for (const FolderCard* card : leaving_) {
      if (card->entry) {
        candidates_[key_of(card->entry->record)].push_back(card);
        ++unclaimed_;
      }
    }
  }

  // The unchanged cards of records that left the book, unless a new record took one.
  void remove_leaving_cards() {
    for (const FolderCard* card : leaving_) {
      if (!kept_.contains(card->file)) {
        plan_.removals.push_back(CardRemoval{card->file, card->hash});
        ++plan_.counts.cards_removed;
      }
    }
  }

  // Cards no record holds yet come into the book while it has room, the returning ones first,
  // then those that waited outside it, then new ones by file name; the rest wait outside.
  void take_in_cards() {
    for (const OutsideCard& outside : last_.outside) {
      const FolderCard* card = card_named(outside.file);
      if (card != nullptr && !used_.contains(card->file)) {
        used_.insert(card->file);
        incoming_.push_back(card);
      }
    }
    for (const auto& [file, card] : cards_) {
      if (!used_.contains(file)) {
        incoming_.push_back(card);
      }
    }
    const auto live = static_cast<std::size_t>(
        std::count_if(rows_.begin(), rows_.end(), [](const auto& row) { return row.has_value(); }));
    std::size_t room = static_cast<std::size_t>(kMaxEntries) -
                       std::min(live, static_cast<std::size_t>(kMaxEntries));
    for (const FolderCard* incoming : incoming_) {
      const FolderCard& card = *incoming;
      if (!card.entry) {
        // Kept in the state, so that the same card is said again but no longer asks for the
        // user: only a card newly unreadable is news.
        const auto waited =
            std::find_if(last_.outside.begin(), last_.outside.end(),
                         [&card](const OutsideCard& outside) { return outside.file == card.file; });
        const bool known = waited != last_.outside.end() && waited->card_hash == card.hash;
        note(card.file, card.problem + "; it stays in the folder, not in the book", !known);
        plan_.state.outside.push_back(OutsideCard{card.file, card.hash});
        ++plan_.counts.unreadable;
      } else if (room > 0) {
        --room;
        rows_.push_back(card.entry->record);
        synced_.push_back(SyncedRecord{card.entry->record, card.uid, card.file, card.hash, ""});
        ++plan_.counts.records_added;
        note_losses(card);
      } else {
        plan_.state.outside.push_back(OutsideCard{card.file, card.hash});
        ++plan_.counts.outside;
      }
    }
    // Waiting is where a full book stays, not news: it is said, but asks nothing of the user.
    if (const int outside = plan_.counts.outside; outside == 1) {
      note("",
           "1 card stays in the folder outside the book, which holds its " +
               std::to_string(kMaxEntries) + " entries; it comes in as an entry is deleted",
           false);
    } else if (outside > 1) {
      note("",
           std::to_string(outside) +
               " cards stay in the folder outside the book, which holds its " +
               std::to_string(kMaxEntries) + " entries; they come in as entries are deleted",
           false);
    }
  }

  SyncPlan finish() {
    plan_.state.folder = last_.folder;
    std::vector<std::size_t> state_record(rows_.size());
    for (std::size_t row = 0; row < rows_.size(); ++row) {
      if (rows_[row]) {
        assert(synced_[row].has_value());
        state_record[row] = plan_.state.records.size();
        plan_.book.push_back(*rows_[row]);
        plan_.state.records.push_back(*synced_[row]);
      }
    }
    for (auto& [row, patch] : patches_) {
      patch.state_record = state_record[row];
      plan_.patches.push_back(std::move(patch));
    }
    return std::move(plan_);
  }

  // A line for each loss, as import says it.
  void note_losses(const FolderCard& card) {
    for (const std::string& loss : card.entry->losses) {
      note(card.file, card.entry->shown_name + ": " + loss);
    }
  }

  void note(const std::string& file, std::string text, bool needs_user = true) {
    plan_.notes.push_back(SyncNote{file, std::move(text), needs_user});
  }

  const SyncState& last_;
  const std::function<std::string()>& new_uid_;
  ConflictWinner winner_;
  const std::set<std::string>& skipped_files_;
  const std::vector<BookRecord>& book_;
  std::set<std::string> state_files_;                       // the card files the state names
  std::vector<std::pair<std::size_t, CardPatch>> patches_;  // by row
  std::vector<std::optional<BookRecord>> rows_;             // the book; a removed row holds nothing
  std::vector<std::optional<SyncedRecord>> synced_;         // each row's record and card
  std::vector<bool> taken_;                                 // rows that hold a record of the state
  std::map<std::string, std::deque<std::size_t>> free_rows_;  // rows no record of the state
                                                              // took, by record
  std::vector<std::optional<std::size_t>> matched_;           // each record of the state's row
  std::map<std::string, const FolderCard*> cards_;            // the folder by file name
  std::set<std::string> used_;                                // cards dealt with
  std::set<std::string> planned_files_;
  std::vector<const FolderCard*> returning_;
  std::vector<const FolderCard*> leaving_;  // unchanged cards of records that left the book
  std::set<std::string> kept_;              // cards a record new to the book took
  bool candidates_built_ = false;
  std::map<std::string, std::deque<const FolderCard*>> candidates_;  // by their record
  std::size_t unclaimed_ = 0;                                        // cards in candidates_
  std::vector<const FolderCard*> incoming_;  // cards for the book's free rows, in turn
  SyncPlan plan_;
};

}  // namespace

SyncPlan merge_book_and_folder(const SyncState& last, const std::vector<BookRecord>& book,
                               const std::vector<FolderCard>& folder,
                               const std::function<std::string()>& new_uid, ConflictWinner winner,
                               const std::set<std::string>& skipped_files) {
  return Merge(last, book, folder, new_uid, winner, skipped_files).run();
}

void keep_refused_card(SyncPlan& plan, const CardPatch& patch,
                       const std::vector<FolderCard>& cards) {
  const auto found = std::find_if(cards.begin(), cards.end(), [&patch](const FolderCard& card) {
    return card.file == patch.file;
  });
  BookRecord& row = plan.book[patch.state_record];
  SyncedRecord& synced = plan.state.records[patch.state_record];
  --plan.counts.cards_written;
  if (found == cards.end() || !found->entry) {
    synced.card_hash = patch.hash;
    plan.notes.push_back(SyncNote{patch.file, shown_text(row.name) +
                                                  ": the card cannot be read, so it cannot take "
                                                  "the book's edit; the book keeps it, the card "
                                                  "stays as it is"});
    return;
  }
  const FolderCard& card = *found;
  const BookRecord& held = card.entry->record;
  std::string lost;
  for (const RecordField field : {RecordField::name, RecordField::address, RecordField::phone}) {
    const bool given = field == RecordField::name      ? patch.fields.name
                       : field == RecordField::address ? patch.fields.address
                                                       : patch.fields.phone;
    if (given && shown_field(field, row) != shown_field(field, held)) {
      lost += (lost.empty() ? "; the book's " : ", its ") + std::string(field_word(field)) +
              " was " + shown_field(field, row);
    }
  }
  ++plan.counts.conflicts;
  if (row != held) {
    plan.removed_records.push_back(row);
    ++plan.counts.records_replaced;
  }
  plan.notes.push_back(SyncNote{
      card.file, card.entry->shown_name +
                     ": the card cannot be changed in place to take the book's edit (its lines "
                     "would not read back as the record), so the card's values are kept" +
                     lost + " (make the edit in the card itself, on the phone, to keep it)"});
  row = held;
  synced = SyncedRecord{held, card.uid, card.file, card.hash, ""};
}

}  // namespace addressbook
