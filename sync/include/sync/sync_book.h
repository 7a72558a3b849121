#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/file_operations.h"

namespace addressbook {

enum class SyncStatus {
  agreed,    // both sides agree, nothing to report
  reported,  // both sides agree; something was reported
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
};

// Makes the database file and the folder of cards agree, each as the other changed since their
// last sync, and keeps the state of this one beside the database for the next. The folder is
// made when missing, only for the user. Cards are written to the folder first, then the book,
// then the state, each all or nothing, so a sync cut off anywhere is carried on by the next;
// the book's folder stays locked for saves of other programs throughout, so two syncs of one
// book take turns. Nothing is written when nothing changed, nor when failing before the first
// write: a book or a state that cannot be read whole, a record a save could not write back, a
// folder the state does not know, or a side that was emptied while the other still holds what
// the last sync left.
SyncResult sync_book(FileOperations& files, std::string_view database, std::string_view folder);

}  // namespace addressbook
