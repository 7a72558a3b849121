#include "sync/merge.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <deque>
#include <map>
#include <set>
#include <string_view>

#include "dbfile/record_format.h"
#include "exchange/sha1.h"
#include "model/entry_table.h"

namespace addressbook {

namespace {

// Records are equal when their database records are: the bytes name them exactly.
std::string key_of(const BookRecord& record) {
  return format_record(record.name, record.address, record.phone);
}

class Merge {
 public:
  Merge(const SyncState& last, const std::vector<BookRecord>& book,
        const std::vector<FolderCard>& folder, const std::function<std::string()>& new_uid)
      : last_(last), new_uid_(new_uid), synced_(book.size()), taken_(book.size(), false) {
    rows_.assign(book.begin(), book.end());
    for (const FolderCard& card : folder) {
      cards_.emplace(card.file, &card);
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
    for (std::size_t row = 0; row < taken_.size(); ++row) {
      if (!taken_[row]) {
        give_card(row);
      }
    }
    remove_leaving_cards();
    take_in_cards();
    return finish();
  }

 private:
  // Each record of the last sync finds its row: the n-th copy of a record the n-th row that
  // holds it, so identical records stay distinct.
  void match_records() {
    for (std::size_t row = 0; row < rows_.size(); ++row) {
      free_rows_[key_of(*rows_[row])].push_back(row);
    }
    for (const SyncedRecord& synced : last_.records) {
      std::deque<std::size_t>& rows = free_rows_[key_of(synced.record)];
      std::optional<std::size_t> row;
      if (!rows.empty()) {
        row = rows.front();
        rows.pop_front();
        taken_[*row] = true;
      }
      matched_.push_back(row);
    }
  }

  const FolderCard* card_named(const std::string& file) const {
    const auto found = cards_.find(file);
    return found == cards_.end() ? nullptr : found->second;
  }

  // A record of the last sync and its card, each as they are now.
  void follow(const SyncedRecord& synced, std::optional<std::size_t> row) {
    const FolderCard* card = card_named(synced.file);
    if (card != nullptr) {
      used_.insert(card->file);
    }
    const bool unchanged = card != nullptr && card->hash == synced.card_hash;
    if (row) {
      if (card == nullptr) {
        rows_[*row].reset();
        ++plan_.counts.records_removed;
      } else if (unchanged) {
        synced_[*row] = synced;
      } else if (!card->entry) {
        // Read again at the next sync; until then the record stands.
        note(card->file, card->problem + "; its record stays as it was");
        synced_[*row] = synced;
      } else {
        const CardEntry& entry = *card->entry;
        if (entry.record != *rows_[*row]) {
          rows_[*row] = entry.record;
          ++plan_.counts.records_replaced;
          note_losses(*card);
        }
        synced_[*row] = SyncedRecord{entry.record, card->uid, card->file, card->hash};
      }
      return;
    }
    if (card == nullptr) {
      return;  // gone from both sides
    }
    if (unchanged) {
      leaving_.push_back(card);
    } else if (!card->entry) {
      note(card->file, card->problem +
                           "; its record left the book, but the card changed, so "
                           "it stays in the folder");
    } else {
      returning_.push_back(card);
    }
  }

  // A card changed in the folder whose record left the book: the card wins, unless the book
  // already holds its contact as a new record (written by a sync that never saved its state).
  void settle_conflict(const FolderCard& card) {
    std::deque<std::size_t>& rows = free_rows_[key_of(card.entry->record)];
    if (!rows.empty()) {
      const std::size_t row = rows.front();
      rows.pop_front();
      taken_[row] = true;
      synced_[row] = SyncedRecord{card.entry->record, card.uid, card.file, card.hash};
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
  void give_card(std::size_t row) {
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
      synced_[row] = SyncedRecord{record, card.uid, card.file, card.hash};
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
    synced_[row] = SyncedRecord{record, uid, file, hash};
    plan_.writes.push_back(CardWrite{std::move(file), std::move(bytes)});
    ++plan_.counts.cards_written;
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
        note(card.file, card.problem + "; it stays in the folder, not in the book");
      } else if (room > 0) {
        --room;
        rows_.push_back(card.entry->record);
        synced_.push_back(SyncedRecord{card.entry->record, card.uid, card.file, card.hash});
        ++plan_.counts.records_added;
        note_losses(card);
      } else {
        plan_.state.outside.push_back(OutsideCard{card.file, card.hash});
        ++plan_.counts.outside;
      }
    }
    if (const int outside = plan_.counts.outside; outside == 1) {
      note("", "1 card stays in the folder outside the book, which holds its " +
                   std::to_string(kMaxEntries) + " entries; it comes in as an entry is deleted");
    } else if (outside > 1) {
      note("", std::to_string(outside) +
                   " cards stay in the folder outside the book, which holds its " +
                   std::to_string(kMaxEntries) + " entries; they come in as entries are deleted");
    }
  }

  SyncPlan finish() {
    plan_.state.folder = last_.folder;
    for (std::size_t row = 0; row < rows_.size(); ++row) {
      if (rows_[row]) {
        assert(synced_[row].has_value());
        plan_.book.push_back(*rows_[row]);
        plan_.state.records.push_back(*synced_[row]);
      }
    }
    return std::move(plan_);
  }

  // A line for each loss, as import says it.
  void note_losses(const FolderCard& card) {
    for (const std::string& loss : card.entry->losses) {
      note(card.file, card.entry->shown_name + ": " + loss);
    }
  }

  void note(const std::string& file, std::string text) {
    plan_.notes.push_back(SyncNote{file, std::move(text)});
  }

  const SyncState& last_;
  const std::function<std::string()>& new_uid_;
  std::vector<std::optional<BookRecord>> rows_;      // the book; a removed row holds nothing
  std::vector<std::optional<SyncedRecord>> synced_;  // each row's record and card
  std::vector<bool> taken_;                          // rows that hold a record of the state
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
                               const std::function<std::string()>& new_uid) {
  return Merge(last, book, folder, new_uid).run();
}

}  // namespace addressbook
