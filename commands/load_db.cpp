#include "commands/load_db.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "commands/book_messages.h"
#include "dbfile/database_path.h"
#include "dbfile/database_table.h"

namespace addressbook {

namespace {

void show_read_error(Console& console, const TableLoad& load) {
  console.write_error(Console::Output::error_stream,
                      "\nThere was an error reading your database file!");
  if (load.too_large) {
    console.cprintf_error(kTooLargeBook);
  }
  console.getch();
}

}  // namespace

void load_database(Console& console, EntryTable& table, std::optional<BookVersion>& loaded) {
  console.clrscr();
  console.printf(">>load Database<<\n");
  LoadDB(console, table, loaded);
}

void LoadDB(Console& console, EntryTable& table, std::optional<BookVersion>& loaded) {
  console.gotoxy(1, 6);
  console.flushall();
  console.printf("\n\nEnter Path and File name of the database e.g. c:\\add_book.txt\n");
  const std::string file_path = console.gets();
  const std::optional<std::string> system_path = system_path_of(file_path);
  // The records go to a table of their own until the whole file has been read without a
  // failure, so a read error keeps the entries as they were.
  const auto records = std::make_unique<EntryTable>();
  // Taken before reading, so whatever changes the file from now on tells from it.
  const std::optional<BookVersion> version =
      system_path ? book_version_of(*system_path) : std::nullopt;
  const TableLoad load = system_path ? load_table(*system_path, *records) : TableLoad{};
  if (!load.opened || load.read_failed) {
    show_read_error(console, load);
    return;
  }
  if (load.invalid_record != 0) {
    console.write_error(Console::Output::standard, "Error in Database");
    console.getch();
  }
  if (load.more_than_capacity) {
    console.cprintf_error("Only the first 100 records of the file were loaded\r\n");
  }
  const std::int16_t dbfilecount = records->add_count;
  for (std::int16_t count = 0; count < dbfilecount; ++count) {
    const auto row = static_cast<std::size_t>(count);
    copy_row(*records, row, table, row);
  }
  console.printf("Databse loaded");
  console.getch();
  table.add_count = dbfilecount;
  loaded = version;
}

}  // namespace addressbook
