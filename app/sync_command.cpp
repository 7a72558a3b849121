#include "app/sync_command.h"

#include "sync/sync_book.h"

namespace addressbook {

int sync_contacts(const SyncArguments& arguments, CommandStreams streams, FileOperations& files) {
  SyncOptions options;
  options.allow_mass_removal = arguments.allow_mass_removal;
  options.allow_mass_edit = arguments.allow_mass_edit;
  options.winner = arguments.book_wins ? ConflictWinner::book : ConflictWinner::card;
  // Signals that came while it wrote stay held until this is said.
  const SyncResult result = sync_book(files, arguments.database, arguments.folder, options);
  for (const SyncLine& line : result.lines) {
    say(streams, line.where, line.utf8);
  }
  switch (result.status) {
    case SyncStatus::agreed:
      return kStatusExact;
    case SyncStatus::reported:
      return kStatusReported;
    case SyncStatus::failed:
      break;
  }
  return kStatusUsageOrFile;
}

}  // namespace addressbook
