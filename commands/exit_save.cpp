#include "commands/exit_save.h"

#include <optional>
#include <string>
#include <system_error>

#include "commands/book_messages.h"
#include "dbfile/database_path.h"
#include "dbfile/record_format.h"
#include "dbfile/save_file.h"

namespace addressbook {

namespace {

// Whether path names the file key 7 loaded.
bool is_loaded_file(const std::optional<BookVersion>& loaded, const std::string& path) {
  const std::optional<BookVersion> now = book_version_of(path);
  return loaded && now && now->file == loaded->file;
}

// Whether another program wrote the file key 7 loaded, replaced it or removed it since.
bool changed_since_loaded(const BookVersion& loaded) {
  const std::optional<BookVersion> now = book_version_of(loaded.file.string());
  return !now || *now != loaded;
}

// Asked when writing would lose what another program wrote; true for yes.
bool write_over_anyway(Console& console) {
  console.write_error(Console::Output::error_stream,
                      "\nThe file changed since it was loaded! Writing loses what changed there.");
  console.printf("\n\nPress 'y' to write over it all the same, anykey to cancel.\t");
  const int answer = console.getch();
  console.flushall();
  return answer == 'y' || answer == 'Y';
}

// Writes over the file key 7 loaded, under the book's turn, so that a sync or another save
// cannot write it between the look at its version and the write; nothing when it changed
// since it was loaded and the user would rather keep it.
std::optional<SaveResult> replace_loaded(Console& console, const EntryTable& table,
                                         FileOperations& files,
                                         const std::optional<BookVersion>& loaded,
                                         const std::string& path) {
  if (!is_loaded_file(loaded, path)) {
    return save_database(files, table, path, SaveMode::replace);
  }
  {
    SaveTurn turn(files);
    if (!turn.take(path) && !changed_since_loaded(*loaded)) {
      return save_contents(files, turn, path, records_of(table), SaveMode::replace);
    }
  }
  // Asked without the turn: a sync waiting for it would give up meanwhile.
  if (changed_since_loaded(*loaded) && !write_over_anyway(console)) {
    return std::nullopt;
  }
  return save_database(files, table, path, SaveMode::replace);
}

void save_and_exit(Console& console, const EntryTable& table, FileOperations& files,
                   const std::optional<BookVersion>& loaded) {
  console.printf("\nEnter the path and filename e.g. c:\\add_book.txt\n");
  const std::string filename_path = console.gets();
  console.printf("\nTo add the loded data to the Existing record press 'a'\n");
  console.printf("\nTo create a fresh record overwriting any existing record press 'w'\n");
  const std::string option = console.gets();
  const std::optional<std::string> system_path = system_path_of(filename_path);
  SaveResult outcome{SaveOutcome::not_opened, {}, false};
  if (system_path && option == "a") {
    outcome = save_database(files, table, *system_path, SaveMode::append);
  } else if (system_path && option == "w") {
    const std::optional<SaveResult> replaced =
        replace_loaded(console, table, files, loaded, *system_path);
    if (!replaced) {
      return;
    }
    outcome = *replaced;
  }
  if (outcome.outcome == SaveOutcome::saved) {
    console.exit(0);
  }
  // The fixed messages stay as they are; why, where they alone would mislead, follows on a row
  // of its own.
  if (outcome.outcome == SaveOutcome::not_opened) {
    console.write_error(Console::Output::error_stream, "\nError opening file! Can't save database");
    if (outcome.reason == std::errc::file_too_large) {
      console.cprintf_error(kTooLargeBook);
    }
  } else if (outcome.outcome == SaveOutcome::busy) {
    console.write_error(Console::Output::error_stream,
                        "\nAnother program is saving there! The database was not saved");
  } else {
    console.write_error(Console::Output::error_stream,
                        "\nError writing file! The database was not saved");
    if (outcome.may_hold_part) {
      console.cprintf_error(
          "\r\nIts old bytes could not be put back: the file may hold part of the new records");
    }
  }
  console.getch();
}

}  // namespace

void exit_dialog(Console& console, const EntryTable& table, FileOperations& files,
                 const std::optional<BookVersion>& loaded) {
  console.clrscr();
  exitmenu(console, table, files, loaded);
}

void exitmenu(Console& console, const EntryTable& table, FileOperations& files,
              const std::optional<BookVersion>& loaded) {
  console.printf("\n\nDo you want to save address book before exit.\n");
  console.printf("\nPress 'y' to confirm, 'x' for exiting without saving, anykey to cancel.\t");
  const int save_opt = console.getch();
  console.flushall();
  if (save_opt == 'y' || save_opt == 'Y') {
    save_and_exit(console, table, files, loaded);
  } else if (save_opt == 'x' || save_opt == 'X') {
    console.exit(0);
  }
}

}  // namespace addressbook
