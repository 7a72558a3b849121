#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_operations.h"
#include "files/held_signals.h"
#include "sync/field_merge.h"

namespace addressbook {

enum class SyncStatus {
  agreed,    // both sides agree, nothing new that needs the user (a steady state, such as
             // cards waiting outside a full book, may still be said)
  reported,  // both sides agree; this run found something that needs the user: a conflict,
             // a loss in a contact newly stored, a card that cannot be read
  failed,    // a usage or file error
};

// One line of what a sync says.
struct SyncLine {
  std::string where;  // as it is: a path as given, a message
  std::string utf8;   // text of a contact, in UTF-8
};

struct SyncResult {
  SyncStatus status = SyncStatus::failed;
  std::vector<SyncLine> lines;  // what to say, a line each; the summary comes last
  // Once the sync began to write, the signals that end the program are held until this goes,
  // so what it says is said before a signal that came meanwhile ends the program.
  std::unique_ptr<HeldSignals> held_signals;
};

// A sync that would remove more than half of the folder's cards, or of the book's records, or
// change more than half of the folder's cards from the book, and at least this many, stops
// before writing unless told to go on: it is more likely another book saved over this one, an
// old copy put back or a foreign state than a wish.
inline constexpr int kMassChangeAtLeast = 4;

struct SyncOptions {
  bool allow_mass_removal = false;               // go on with a sync that removes that much
  bool allow_mass_edit = false;                  // go on with a sync that changes that much
  ConflictWinner winner = ConflictWinner::card;  // whose value a field changed on both keeps
  std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
};

// Makes the database file and the folder of cards agree, each as the other changed since their
// last sync, and keeps the state of this one beside the database for the next. The folder is
// made when missing, only for the user. A card removed from the folder, a card as it was before
// the sync changed it and the records removed from the book are kept in removed_cards_path of
// the database for the user to bring back. The folder is written first;
// then the book as it is to be, beside it; then the state, which makes this sync's outcome the
// one the next sync starts from; then the book itself. Each is written all or nothing, and a
// sync cut off anywhere is finished by the next: before the state it starts again from what the
// folder holds, after it the book is written as it was to be. The book's folder stays locked for
// saves of other programs throughout, so two syncs of one book take turns. Nothing is written
// when nothing changed, nor when failing before the first write: a book or a state that cannot
// be read whole, a record a save could not write back, a folder the state does not know, a side
// that was emptied while the other still holds what the last sync left, or, unless the options
// allow it, a mass removal or a mass edit.
SyncResult sync_book(FileOperations& files, std::string_view database, std::string_view folder,
                     const SyncOptions& options = {});

}  // namespace addressbook
