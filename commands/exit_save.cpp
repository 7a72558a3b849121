#include "commands/exit_save.h"

#include <optional>
#include <string>

#include "dbfile/database_path.h"
#include "dbfile/save_file.h"

namespace addressbook {

namespace {

void save_and_exit(Console& console, const EntryTable& table, FileOperations& files) {
  console.printf("\nEnter the path and filename e.g. c:\\add_book.txt\n");
  const std::string filename_path = console.gets();
  console.printf("\nTo add the loded data to the Existing record press 'a'\n");
  console.printf("\nTo create a fresh record overwriting any existing record press 'w'\n");
  const std::string option = console.gets();
  const std::optional<std::string> system_path = system_path_of(filename_path);
  SaveOutcome outcome = SaveOutcome::not_opened;
  if (system_path && option == "a") {
    outcome = save_database(files, table, *system_path, SaveMode::append);
  } else if (system_path && option == "w") {
    outcome = save_database(files, table, *system_path, SaveMode::replace);
  }
  if (outcome == SaveOutcome::saved) {
    console.exit(0);
  }
  if (outcome == SaveOutcome::not_opened) {
    console.write_error(Console::Output::error_stream, "\nError opening file! Can't save database");
  } else if (outcome == SaveOutcome::busy) {
    console.write_error(Console::Output::error_stream,
                        "\nAnother program is saving there! The database was not saved");
  } else {
    console.write_error(Console::Output::error_stream,
                        "\nError writing file! The database was not saved");
  }
  console.getch();
}

}  // namespace

void exit_dialog(Console& console, const EntryTable& table, FileOperations& files) {
  console.clrscr();
  exitmenu(console, table, files);
}

void exitmenu(Console& console, const EntryTable& table, FileOperations& files) {
  console.printf("\n\nDo you want to save address book before exit.\n");
  console.printf("\nPress 'y' to confirm, 'x' for exiting without saving, anykey to cancel.\t");
  const int save_opt = console.getch();
  console.flushall();
  if (save_opt == 'y' || save_opt == 'Y') {
    save_and_exit(console, table, files);
  } else if (save_opt == 'x' || save_opt == 'X') {
    console.exit(0);
  }
}

}  // namespace addressbook
