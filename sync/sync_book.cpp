#include "sync/sync_book.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

#include "dbfile/database_path.h"
#include "dbfile/database_table.h"
#include "dbfile/record_format.h"
#include "dbfile/save_file.h"
#include "exchange/sha1.h"
#include "files/held_signals.h"
#include "files/new_file.h"
#include "model/entry_table.h"
#include "sync/card_entry.h"
#include "sync/card_folder.h"
#include "sync/card_patch.h"
#include "sync/merge.h"
#include "sync/removed_cards.h"
#include "sync/shown_name.h"
#include "sync/sync_state.h"

namespace addressbook {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNothingWritten = "; nothing was written";
// The first line of the book as a sync is to leave it, written before its state: the digests
// of that state's bytes and of the book as it was before.
constexpr std::string_view kPendingBookMark = "addressbook-sync-book 1 ";
constexpr std::size_t kDigestLength = 40;

// Where a sync keeps the book as it is to be until it is written: beside its state.
fs::path pending_book_path(const fs::path& state) {
  return state.string() + "-book";
}

std::string digest_of(std::string_view bytes) {
  return hex_of(sha1(bytes));
}

std::string reason(const std::error_code& error) {
  return error.message();
}

// The system's reason a save failed, in brackets; nothing when it gave none.
std::string because(const SaveResult& saved) {
  return saved.reason ? " (" + reason(saved.reason) + ")" : std::string();
}

std::string plural(int count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string their_cards(int records) {
  return records == 1 ? "its card" : "their cards";
}

std::string summary_of(const SyncPlan& plan, const fs::path& removed_cards) {
  const SyncCounts& counts = plan.counts;
  const bool kept =
      !plan.removed_records.empty() || counts.cards_removed > 0 || !plan.patches.empty();
  return plural(counts.records_added, "record", "records") + " added, " +
         std::to_string(counts.records_removed) + " removed, " +
         std::to_string(counts.records_replaced) + " replaced; " +
         plural(counts.cards_written, "card", "cards") + " written, " +
         std::to_string(counts.cards_removed) + " removed; " +
         plural(counts.conflicts, "conflict", "conflicts") + "; " +
         plural(counts.outside, "card", "cards") + " outside the book" +
         (counts.unreadable > 0 ? "; " + plural(counts.unreadable, "card", "cards") + " unreadable"
                                : "") +
         (kept ? "; what was removed or changed is kept in " + removed_cards.string() : "");
}

class BookSync {
 public:
  BookSync(FileOperations& files, std::string_view database, std::string_view folder,
           const SyncOptions& options)
      : files_(files),
        database_(database),
        folder_shown_(shown_name(folder)),
        folder_(folder),
        options_(options),
        turn_(files) {}

  SyncResult run() {
    if (!take_turn() || !book_writable() || !read_state() || !finish_last_sync() || !read_book() ||
        !open_folder() || !read_folder() || !nothing_emptied()) {
      return failed();
    }
    SyncState last = state_;
    last.folder = folder_in_state_;
    std::set<std::string> skipped_files;
    for (const SkippedCard& card : skipped_) {
      skipped_files.insert(card.name);
    }
    SyncPlan plan =
        merge_book_and_folder(last, book_, cards_, random_uid, options_.winner, skipped_files);
    // Remembered, so that the same file skipped for the same reason is said again but is news
    // only once.
    for (const SkippedCard& card : skipped_) {
      plan.state.skipped.push_back(SkippedFile{card.name, card.why});
    }
    if (!no_mass_removal(plan) || !no_mass_edit(plan) || !write(plan)) {
      return failed();
    }
    SyncResult result;
    result.status = SyncStatus::agreed;
    for (const SkippedCard& card : skipped_) {
      result.lines.push_back(SyncLine{shown_card(card.name) + ": ", card.why + "; skipped"});
      if (std::find(state_.skipped.begin(), state_.skipped.end(),
                    SkippedFile{card.name, card.why}) == state_.skipped.end()) {
        result.status = SyncStatus::reported;
      }
    }
    for (const SyncNote& note : plan.notes) {
      result.lines.push_back(
          SyncLine{(note.file.empty() ? folder_shown_ : shown_card(note.file)) + ": ", note.text});
      if (note.needs_user) {
        result.status = SyncStatus::reported;
      }
    }
    result.lines.push_back(SyncLine{summary_of(plan, removed_path_), ""});
    result.held_signals = std::move(held_signals_);
    return result;
  }

 private:
  bool fail(std::string line) {
    lines_.push_back(SyncLine{std::move(line), ""});
    return false;
  }

  SyncResult failed() {
    return SyncResult{SyncStatus::failed, std::move(lines_), std::move(held_signals_)};
  }

  std::string shown_card(const std::string& file) const {
    return shown_name((fs::path(folder_) / file).string());
  }

  bool take_turn() {
    if (!is_usable_path(database_)) {
      return fail(database_ + ": cannot open the database file" + std::string(kNothingWritten));
    }
    if (const std::error_code error = turn_.take(database_)) {
      return fail(database_ +
                  (error == std::errc::operation_would_block
                       ? ": another program is saving there"
                       : ": cannot open the database file (" + error.message() + ")") +
                  std::string(kNothingWritten));
    }
    book_target_ = turn_.book();
    book_path_ = book_target_.path;
    state_path_ = sync_state_path(book_path_);
    pending_path_ = pending_book_path(state_path_);
    removed_path_ = removed_cards_path(book_path_);
    return true;
  }

  // A sync cut off after its state was written, before its book was: the book is written as
  // that sync was to leave it, unless another program wrote it since. One cut off before its
  // state was written is started again from the folder as it wrote it.
  bool finish_last_sync() {
    std::string pending;
    // Judged as the state is: another user who could put it there could write the book.
    const std::error_code error = files_.read_own(
        pending_path_, kMostBookBytes, [&](std::string_view piece) { pending.append(piece); });
    if (error == std::errc::no_such_file_or_directory) {
      return true;
    }
    if (error == std::errc::operation_not_permitted) {
      return fail(pending_path_.string() +
                  ": is not a book of the last sync of this user's alone (a link, not a regular "
                  "file, another user's, or writable by others), so it cannot be trusted" +
                  std::string(kNothingWritten) + " (remove it and " + state_path_.string() +
                  " to sync afresh: what already agrees is paired up again)");
    }
    if (error) {
      return fail(pending_path_.string() + ": the book of the last sync cannot be read (" +
                  reason(error) + ")" + std::string(kNothingWritten));
    }
    const std::size_t header = kPendingBookMark.size() + 2 * kDigestLength + 2;
    const std::string_view bytes(pending);
    if (bytes.size() >= header && bytes.starts_with(kPendingBookMark) && state_found_ &&
        bytes.substr(kPendingBookMark.size(), kDigestLength) == digest_of(state_bytes_)) {
      const std::string_view before =
          bytes.substr(kPendingBookMark.size() + kDigestLength + 1, kDigestLength);
      const std::string_view after = bytes.substr(header);
      std::string book;
      if (book_target_.kind == SaveTarget::Kind::regular_file && files_.read(book_target_, book)) {
        return fail(database_ + ": the database file could not be read" +
                    std::string(kNothingWritten));
      }
      if (digest_of(book) == before && book != after) {
        if (const SaveResult saved =
                save_contents(files_, turn_, database_, after, SaveMode::replace);
            saved.outcome != SaveOutcome::saved) {
          return fail(database_ + ": the database file could not be written as the last sync " +
                      "left it" + because(saved) + "; the next sync tries again");
        }
      }
    }
    if (const std::error_code removed = files_.remove(pending_path_)) {
      return fail(pending_path_.string() + ": cannot remove the book of the last sync (" +
                  reason(removed) + ")");
    }
    if (const std::error_code again = files_.inspect(book_path_, book_target_)) {
      return fail(database_ + ": cannot open the database file (" + reason(again) + ")");
    }
    return true;
  }

  bool read_book() {
    // As it stands under the turn.
    const SaveTarget& target = book_target_;
    if (target.kind == SaveTarget::Kind::missing) {
      return true;  // an empty book, made by the first save
    }
    if (target.kind != SaveTarget::Kind::regular_file) {
      return fail(database_ + ": is not a database file" + std::string(kNothingWritten));
    }
    if (target.size > kMostBookBytes) {
      return fail(database_ + ": is larger than 64 MiB, more than a database file holds" +
                  std::string(kNothingWritten));
    }
    auto table = std::make_unique<EntryTable>();
    const TableLoad load = load_table(database_, *table);
    if (!load.opened) {
      return fail(database_ + ": cannot open the database file" + std::string(kNothingWritten));
    }
    if (load.read_failed) {
      return fail(database_ + ": the database file could not be read" +
                  std::string(kNothingWritten));
    }
    // A book saved after a load that stopped short would lose the records behind.
    if (load.invalid_record != 0) {
      return fail(database_ + ": record " + std::to_string(load.invalid_record) +
                  " has a field longer than its limit" + std::string(kNothingWritten));
    }
    if (load.more_than_capacity) {
      return fail(database_ + ": holds more than " + std::to_string(kMaxEntries) + " records" +
                  std::string(kNothingWritten));
    }
    for (std::int16_t k = 0; k < table->add_count; ++k) {
      const auto row = static_cast<std::size_t>(k);
      // A zero byte ends a stored text, so a record can load with an empty name or address.
      // Neither its saved line, which would read as words of the next record, nor the state
      // could keep it.
      if (table->name[row].view().empty() || table->add[row].view().empty()) {
        return fail(database_ + ": record " + std::to_string(k + 1) +
                    " has an empty name or address, which a save cannot keep" +
                    std::string(kNothingWritten));
      }
      book_.push_back(BookRecord{std::string(table->name[row].view()),
                                 std::string(table->add[row].view()), table->phone[row]});
    }
    return true;
  }

  // Before any card is written: a sync that could not save its book would leave the folder
  // changed for nothing.
  bool book_writable() {
    if (const std::error_code error = check_writable(turn_.book())) {
      return fail(database_ + ": cannot write the database file (" + reason(error) + ")" +
                  std::string(kNothingWritten));
    }
    return true;
  }

  bool read_state() {
    // Another user who could write it could make the next sync empty the book and the folder,
    // or read what this one writes into it. It is judged on the file opened, so nothing put in
    // its place after a look is read.
    state_bytes_.clear();
    const std::error_code error = files_.read_own(
        state_path_, kMostStateBytes, [&](std::string_view piece) { state_bytes_.append(piece); });
    if (error == std::errc::no_such_file_or_directory) {
      return true;
    }
    state_found_ = true;
    if (error == std::errc::operation_not_permitted) {
      return fail(state_path_.string() +
                  ": is not a state file of this user's alone (a link, not a regular file, "
                  "another user's, or writable by others), so it cannot be trusted" +
                  std::string(kNothingWritten) + " (remove it to sync afresh: what already " +
                  "agrees is paired up again)");
    }
    if (error == std::errc::file_too_large) {
      return fail(state_path_.string() +
                  ": is larger than 16 MiB, more than a state file holds, so it was not read" +
                  std::string(kNothingWritten) +
                  " (remove it to sync afresh: what already agrees is paired up again)");
    }
    if (error) {
      return fail(state_path_.string() + ": the state of the last sync cannot be read (" +
                  reason(error) + ")" + std::string(kNothingWritten));
    }
    StateRead read = parse_sync_state(state_bytes_);
    if (!read.state) {
      return fail(state_path_.string() + ":" + std::to_string(read.line) + ": " + read.problem +
                  "; the state of the last sync cannot be read" + std::string(kNothingWritten) +
                  " (remove it to sync afresh: what already agrees is paired up again)");
    }
    state_ = std::move(*read.state);
    return true;
  }

  bool open_folder() {
    std::error_code error;
    fs::path path = fs::absolute(fs::path(folder_), error);
    if (!error) {
      path = fs::weakly_canonical(path, error);
    }
    if (error || !is_usable_path(path.string())) {
      return fail(folder_shown_ + ": cannot open the folder" + std::string(kNothingWritten));
    }
    // Kept as seen from the book, so moving both together keeps them paired.
    fs::path book_folder = fs::absolute(folder_of(book_path_), error);
    if (!error) book_folder = fs::weakly_canonical(book_folder, error);
    const fs::path relative = path.lexically_relative(book_folder);
    folder_in_state_ = error || relative.empty() ? path.string() : relative.string();
    if (!state_.folder.empty() && state_.folder != folder_in_state_) {
      return fail(folder_shown_ + ": the book was last synced with " +
                  shown_name((book_folder / state_.folder).lexically_normal().string()) +
                  ", not with this folder" + std::string(kNothingWritten) + " (remove " +
                  state_path_.string() + " to sync it with this one)");
    }
    if (!fs::exists(path, error) && !error) {
      // A folder that vanished is no news that every card left it.
      if (const int synced = static_cast<int>(state_.records.size()); synced > 0) {
        return fail(folder_shown_ + ": there is no such folder, but " +
                    plural(synced, "record", "records") + " of the book had " +
                    their_cards(synced) + " there at the last sync" + std::string(kNothingWritten) +
                    " (remove " + state_path_.string() +
                    (synced == 1 ? " to write it" : " to write them") + " there afresh)");
      }
      if (const std::error_code made = CardFolder::make(files_, path)) {
        return fail(folder_shown_ + ": cannot make the folder (" + reason(made) + ")" +
                    std::string(kNothingWritten));
      }
    }
    std::optional<CardFolder> opened = CardFolder::open(files_, path, error);
    if (!opened && error == std::errc::operation_not_permitted) {
      return fail(folder_shown_ +
                  ": another user owns the folder or others may write it, so its cards cannot "
                  "be trusted" +
                  std::string(kNothingWritten) +
                  " (sync a folder of your own that only you may write)");
    }
    if (!opened) {
      return fail(folder_shown_ + ": cannot open the folder (" + reason(error) + ")" +
                  std::string(kNothingWritten));
    }
    cards_folder_.emplace(std::move(*opened));
    return true;
  }

  bool read_folder() {
    std::vector<std::string> names;
    if (const std::error_code error = cards_folder_->card_names(names, skipped_)) {
      return fail(folder_shown_ + ": cannot list the folder (" + reason(error) + ")" +
                  std::string(kNothingWritten));
    }
    for (const std::string& name : names) {
      CardFile file;
      if (const std::error_code error = cards_folder_->read(name, file)) {
        if (error == std::errc::file_too_large) {
          return fail(shown_card(name) +
                      ": is larger than 16 MiB, more than a card file holds, so it was not read" +
                      std::string(kNothingWritten));
        }
        return fail(shown_card(name) + ": cannot read the card (" + reason(error) + ")" +
                    std::string(kNothingWritten));
      }
      FolderCard card;
      card.file = name;
      card.hash = std::move(file.hash);
      if (file.contact) {
        card.uid = file.contact->uid.text;
        CardEntry entry = entry_of_card(*file.contact, &latin_);
        if (entry.empty) {
          card.problem = entry.shown_name + ": it has no name, no address and no phone";
        } else {
          card.entry = std::move(entry);
        }
      } else {
        card.problem = std::move(file.problem);
      }
      cards_.push_back(std::move(card));
    }
    return true;
  }

  // A whole side emptied since the last sync is more likely a mistake than a wish to delete
  // everything on the other side too.
  bool nothing_emptied() {
    if (state_.records.empty()) {
      return true;
    }
    const int synced = static_cast<int>(state_.records.size());
    if (book_.empty() && !cards_.empty()) {
      return fail(database_ + ": the book holds no records, but " +
                  plural(synced, "record", "records") + " had " + their_cards(synced) +
                  " in the folder at the last sync" + std::string(kNothingWritten) +
                  " (delete the cards in the folder too to delete them everywhere, or remove " +
                  state_path_.string() + " to bring them into the book again)");
    }
    if (cards_.empty() && !book_.empty()) {
      return fail(folder_shown_ + ": the folder holds no cards, but " +
                  plural(synced, "record", "records") + " of the book had " + their_cards(synced) +
                  " there at the last sync" + std::string(kNothingWritten) +
                  " (delete the records in the book too to delete them everywhere, or remove " +
                  state_path_.string() + " to write them to the folder again)");
    }
    return true;
  }

  // A sync that removes most of a side at once is more likely a mistake than a wish: another
  // book saved over this one, an old copy of either put back, another book's state.
  bool no_mass_removal(const SyncPlan& plan) {
    if (options_.allow_mass_removal) {
      return true;
    }
    const auto most = [](int removed, std::size_t of) { return is_most(removed, of); };
    const std::string why =
        " at once" + std::string(kNothingWritten) +
        " (was another book saved over this one, an old copy put back, or another book's state? "
        "If the removals are meant, sync with --allow-mass-removal; removed cards are kept in " +
        removed_path_.string() + ")";
    const int cards = plan.counts.cards_removed;
    if (most(cards, cards_.size())) {
      return fail(folder_shown_ + ": this sync would remove " + std::to_string(cards) +
                  " of the folder's " + std::to_string(cards_.size()) + " cards" + why);
    }
    const int records = plan.counts.records_removed;
    if (most(records, book_.size())) {
      return fail(database_ + ": this sync would remove " + std::to_string(records) +
                  " of the book's " + std::to_string(book_.size()) + " records" + why);
    }
    return true;
  }

  static bool is_most(int changed, std::size_t of) {
    return changed >= kMassChangeAtLeast && static_cast<std::size_t>(changed) * 2 > of;
  }

  // The same for edits from the book's side: an old copy of the book put back, or another
  // book's records in the same rows, would be taken for edits and patched onto the cards. The
  // cards it removes count too, unless their removal is allowed: an old copy lacks the records
  // added since.
  bool no_mass_edit(const SyncPlan& plan) {
    const auto patched = static_cast<int>(plan.patches.size());
    const int removed = options_.allow_mass_removal ? 0 : plan.counts.cards_removed;
    if (options_.allow_mass_edit || patched == 0 || !is_most(patched + removed, cards_.size())) {
      return true;
    }
    return fail(
        folder_shown_ + ": this sync would change " + std::to_string(patched + removed) +
        " of the folder's " + std::to_string(cards_.size()) + " cards from the book at once" +
        (removed > 0
             ? " (" + std::to_string(patched) + " edited, " + std::to_string(removed) + " removed)"
             : std::string()) +
        std::string(kNothingWritten) +
        " (was an old copy of the book put back, or another book saved over it? If the "
        "edits are meant, sync with --allow-mass-edit; each card is kept in " +
        removed_path_.string() + " as it was before it is changed)");
  }

  // The folder first, then the book as it is to be, then the state, then the book: whatever a
  // kill leaves undone, the next sync finishes. Before the state is written it finds the
  // folder as written and each card paired again with its record; after, it writes the book.
  // A patched card's new digest goes into the state.
  bool write(SyncPlan& plan) {
    bool book_changed = plan.book != book_;
    const bool folder_changed =
        !plan.writes.empty() || !plan.patches.empty() || !plan.removals.empty();
    if (!book_changed && !folder_changed && state_found_ &&
        format_sync_state(plan.state) == state_bytes_) {
      return true;
    }
    // Until the report is out.
    held_signals_ = std::make_unique<HeldSignals>();
    if (!state_found_ && !make_state_file()) {
      return false;
    }
    if (folder_changed && !write_folder(plan)) {
      return false;
    }
    // A card that refused its patch gave the book its values.
    book_changed = plan.book != book_;
    if (!plan.removed_records.empty() && !keep_removed_records(plan)) {
      return false;
    }
    const std::string state_bytes = format_sync_state(plan.state);
    const bool state_changed = !state_found_ || state_bytes != state_bytes_;
    std::string records;
    if (book_changed) {
      for (const BookRecord& record : plan.book) {
        records += format_record(record.name, record.address, record.phone);
      }
      std::string before;
      if (book_target_.kind == SaveTarget::Kind::regular_file &&
          files_.read(book_target_, before)) {
        return fail(database_ +
                    ": the database file could not be read; it is as it was, "
                    "and the next sync carries on from the folder as written");
      }
      const std::string pending = std::string(kPendingBookMark) + digest_of(state_bytes) + " " +
                                  digest_of(before) + "\n" + records;
      if (const SaveResult saved =
              save_contents(files_, turn_, pending_path_.string(), pending, SaveMode::replace);
          saved.outcome != SaveOutcome::saved) {
        return fail(pending_path_.string() + ": the book of this sync could not be written" +
                    because(saved) +
                    "; the database file is as it was, and the next sync carries on from the "
                    "folder as written");
      }
    }
    if (state_changed) {
      const SaveResult saved =
          save_contents(files_, turn_, state_path_.string(), state_bytes, SaveMode::replace);
      if (saved.outcome != SaveOutcome::saved) {
        return fail(state_path_.string() + ": the state of this sync could not be written" +
                    because(saved) +
                    "; the database file is as it was, and the next sync carries on from the "
                    "folder as written");
      }
    }
    if (book_changed) {
      const SaveResult saved = save_contents(files_, turn_, database_, records, SaveMode::replace);
      if (saved.outcome != SaveOutcome::saved) {
        return fail(database_ + ": the database file could not be written" + because(saved) +
                    (saved.may_hold_part ? ", nor its old bytes put back: it may hold part of "
                                           "the new records"
                                         : "") +
                    "; the next sync writes it as this one was to leave it");
      }
      // Left behind, it is told from a book written since by its digests.
      files_.remove(pending_path_);
    }
    return true;
  }

  // An empty state file, only for the user, before anything else is written: no state is the
  // state before a first sync, and a folder where none can be made stops the sync untouched.
  bool make_state_file() {
    if (const std::error_code error = write_new_file(files_, state_path_, "")) {
      return fail(state_path_.string() + ": cannot make the state file (" + reason(error) + ")" +
                  std::string(kNothingWritten));
    }
    return true;
  }

  bool write_folder(SyncPlan& plan) {
    cards_folder_->remove_unfinished();
    for (const CardWrite& card : plan.writes) {
      if (const std::error_code error = cards_folder_->write_new(card.file, card.bytes)) {
        return fail(shown_card(card.file) + ": cannot write the card (" + reason(error) +
                    "); the book is as it was, and the next sync carries on");
      }
    }
    std::set<std::string> refused_files;
    for (const CardPatch& patch : plan.patches) {
      const RemovedCards* removed = removed_cards();
      if (removed == nullptr) {
        return false;
      }
      std::error_code not_kept;
      bool refused = false;
      const auto patcher = [&](std::string_view card) -> std::optional<std::string> {
        std::optional<std::string> patched = patch_card(card, patch.record, patch.fields);
        refused = !patched;
        // The card as it was is kept first, so a patch that did something unwanted can be
        // undone; one the patch leaves as it is needs no copy.
        if (patched) {
          not_kept = removed->keep(patch.file, card, options_.now);
        }
        return not_kept ? std::nullopt : patched;
      };
      std::string& hash = plan.state.records[patch.state_record].card_hash;
      const std::error_code error =
          cards_folder_->replace_unchanged(patch.file, patch.hash, patcher, hash);
      if (not_kept) {
        return card_failed(patch.file, not_kept, "keep a copy of the card");
      }
      if (error && refused) {
        keep_refused_card(plan, patch, cards_);
        refused_files.insert(patch.file);
      } else if (error) {
        return card_failed(patch.file, error, "write the card");
      }
    }
    // Not written, so nothing of them is kept.
    std::erase_if(plan.patches,
                  [&](const CardPatch& patch) { return refused_files.contains(patch.file); });
    if (!plan.removals.empty() && !remove_cards(plan)) {
      return false;
    }
    cards_folder_->flush();
    return true;
  }

  // The folder of what this sync removes or changes, opened at its first use; nothing, and
  // the sync fails, when it cannot be.
  const RemovedCards* removed_cards() {
    if (removed_cards_) {
      return &*removed_cards_;
    }
    std::error_code not_made;
    std::optional<RemovedCards> opened = RemovedCards::open(files_, removed_path_, not_made);
    if (!opened) {
      fail(removed_path_.string() + ": cannot make the folder of removed cards (" +
           reason(not_made) + "); the book is as it was, and the next sync carries on");
      return nullptr;
    }
    removed_cards_.emplace(std::move(*opened));
    removed_cards_->forget_old(options_.now);
    return &*removed_cards_;
  }

  // Before the state, which makes their removal final: a sync cut off before it keeps them
  // again, one after finds them kept.
  bool keep_removed_records(const SyncPlan& plan) {
    std::string records;
    for (const BookRecord& record : plan.removed_records) {
      records += format_record(record.name, record.address, record.phone);
    }
    const RemovedCards* removed = removed_cards();
    if (removed == nullptr) {
      return false;
    }
    if (const std::error_code error =
            removed->keep(book_path_.filename().string(), records, options_.now)) {
      return fail(removed_path_.string() +
                  ": cannot keep the records this sync removes or changes (" + reason(error) +
                  "); the database file is as it was, and the next sync " +
                  "carries on from the folder as written");
    }
    return true;
  }

  // A card that could not be written, kept or removed, or that changed meanwhile: the sync
  // stops there, and the next carries on.
  bool card_failed(const std::string& file, const std::error_code& error, std::string_view cannot) {
    return fail(shown_card(file) +
                (error == std::errc::operation_canceled
                     ? std::string(": the card changed while the sync ran")
                     : ": cannot " + std::string(cannot) + " (" + reason(error) + ")") +
                "; the book is as it was, and the next sync carries on");
  }

  // Each into the folder of removed cards.
  bool remove_cards(const SyncPlan& plan) {
    const RemovedCards* removed = removed_cards();
    if (removed == nullptr) {
      return false;
    }
    for (const CardRemoval& card : plan.removals) {
      if (const std::error_code error =
              removed->take(*cards_folder_, card.file, card.hash, options_.now)) {
        return card_failed(card.file, error, "remove the card");
      }
    }
    return true;
  }

  FileOperations& files_;
  std::string database_;
  std::string folder_shown_;  // as the user named it, as a report shows it
  std::string folder_;        // as the user named it
  const SyncOptions& options_;
  SaveTurn turn_;
  std::vector<SyncLine> lines_;
  std::unique_ptr<HeldSignals> held_signals_;

  std::vector<BookRecord> book_;
  fs::path state_path_;
  bool state_found_ = false;
  std::string state_bytes_;
  SyncState state_;
  SaveTarget book_target_;       // the book under the turn
  fs::path book_path_;           // links followed
  fs::path pending_path_;        // the book as this sync is to leave it, until it is written
  fs::path removed_path_;        // the folder of removed cards
  std::string folder_in_state_;  // the folder as the state names it
  std::optional<CardFolder> cards_folder_;
  std::optional<RemovedCards> removed_cards_;  // once opened
  std::vector<FolderCard> cards_;
  std::vector<SkippedCard> skipped_;
  LatinLetters latin_;  // loaded for the first letter of another script in a card, once
};

}  // namespace

SyncResult sync_book(FileOperations& files, std::string_view database, std::string_view folder,
                     const SyncOptions& options) {
  return BookSync(files, database, folder, options).run();
}

}  // namespace addressbook
