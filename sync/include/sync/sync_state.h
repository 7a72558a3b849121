#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sync/book_record.h"

namespace addressbook {

// A record of the book and the card it agreed with at the last sync.
struct SyncedRecord {
  BookRecord record;        // the record as it was then
  std::string uid;          // its card's UID; empty when the card has none
  std::string file;         // its card's file name in the folder
  std::string card_hash;    // the SHA-1 of the card's bytes then, 40 lower-case hex digits
  std::string unread_hash;  // the digest of the card when the last sync could not read it,
                            // so that the same bytes are said again but are no news; empty
                            // when it could

  friend bool operator==(const SyncedRecord&, const SyncedRecord&) = default;
};

// A card that was not in the book at the last sync: the book had no room for it, or it could
// not be read.
struct OutsideCard {
  std::string file;
  std::string card_hash;

  friend bool operator==(const OutsideCard&, const OutsideCard&) = default;
};

// A file with a card file's name that the last sync skipped (a link, a file of another kind),
// and why: said again at the next sync, but no longer news.
struct SkippedFile {
  std::string file;
  std::string why;

  friend bool operator==(const SkippedFile&, const SkippedFile&) = default;
};

// What the last sync of a book left behind, the base of the next one's merge.
struct SyncState {
  std::string folder;  // the folder of cards, relative to the database's own folder (both with
                       // their links resolved), so the two can move together; empty before a
                       // first sync
  std::vector<SyncedRecord> records;  // in the book's order
  std::vector<OutsideCard> outside;
  std::vector<SkippedFile> skipped;

  friend bool operator==(const SyncState&, const SyncState&) = default;
};

// The state as its file holds it: a first line naming the format and its version, the folder,
// then one line per record (with the digest of a card it could not read as an eighth field)
// and one per card outside the book and per file skipped, fields between single blanks,
// each field's bytes outside '!' to '~' and '%' itself written as %XX, an empty one as "-".
std::string format_sync_state(const SyncState& state);

// What reading a state file found: the state, or the line at fault and what is wrong there.
struct StateRead {
  std::optional<SyncState> state;
  std::size_t line = 0;  // counted from 1
  std::string problem;
};

// The state in the bytes of a state file. Every line must be as format_sync_state writes
// one, with no field beyond what the book and a folder of cards can hold and no card file
// named twice; no bytes at all are the state before a first sync.
StateRead parse_sync_state(std::string_view bytes);

// Where the state of the database file at path is kept: ".NAME.sync" beside it.
std::filesystem::path sync_state_path(const std::filesystem::path& database);

}  // namespace addressbook
