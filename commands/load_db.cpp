#include "commands/load_db.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dbfile/database_path.h"
#include "dbfile/database_reader.h"

namespace addressbook {

namespace {

// One record more than the table holds tells whether the file held more.
constexpr std::size_t kRecordsToRead = kMaxEntries + 1;

// The table keeps texts as C strings: a zero byte ends them.
std::string_view as_stored(std::string_view field) {
  return field.substr(0, field.find('\0'));
}

// -1 when a field is longer than its limit, else 0. Each field was kept to one byte over its
// limit, so the check sees the whole field's verdict; a field is as long as the text stored.
std::int16_t check_fields(const DatabaseRecord& record) {
  if (chkstrdig(as_stored(record.name.view()), kNameLimit) == -1 ||
      chkstrdig(as_stored(record.address.view()), kAddressLimit) == -1 ||
      chkstrdig(as_stored(record.phone.view()), kPhoneTextLimit) == -1) {
    return -1;
  }
  return 0;
}

void store(EntryTable& table, std::int16_t count, const DatabaseRecord& record) {
  const std::int64_t l_finphone = phone_from_text(record.phone.view());
  const auto row = static_cast<std::size_t>(count);
  table.phone[row] = l_finphone;
  table.name[row].assign(as_stored(record.name.view()));
  table.add[row].assign(as_stored(record.address.view()));
}

void show_read_error(Console& console) {
  console.write_error(Console::Output::error_stream,
                      "\nThere was an error reading your database file!");
  console.getch();
}

}  // namespace

void load_database(Console& console, EntryTable& table) {
  console.clrscr();
  console.printf(">>load Database<<\n");
  LoadDB(console, table);
}

void LoadDB(Console& console, EntryTable& table) {
  console.gotoxy(1, 6);
  console.flushall();
  console.printf("\n\nEnter Path and File name of the database e.g. c:\\add_book.txt\n");
  const std::string file_path = console.gets();
  const std::optional<std::string> system_path = system_path_of(file_path);
  std::optional<DatabaseReader> f1 =
      system_path ? DatabaseReader::open(*system_path, kRecordsToRead) : std::nullopt;
  if (!f1) {
    show_read_error(console);
    return;
  }
  // The records go to a table of their own until the whole file has been read without a
  // failure, so a read error keeps the entries as they were.
  const auto loaded = std::make_unique<EntryTable>();
  std::int16_t dbfilecount = 0;
  bool refused = false;
  for (std::int16_t count = 0; count < kMaxEntries; ++count) {
    const std::optional<DatabaseRecord> record = f1->next();
    if (!record) {
      break;
    }
    const std::int16_t error_junk = check_fields(*record);
    if (error_junk == -1) {
      refused = true;
      break;
    }
    store(*loaded, count, *record);
    ++dbfilecount;
  }
  // Saving a table that silently lost records would lose them from the file too.
  const bool more = dbfilecount == kMaxEntries && f1->next();
  if (f1->failed()) {
    show_read_error(console);
    return;
  }
  if (refused) {
    console.write_error(Console::Output::standard, "Error in Database");
    console.getch();
  }
  if (more) {
    console.cprintf_error("Only the first 100 records of the file were loaded\r\n");
  }
  for (std::int16_t count = 0; count < dbfilecount; ++count) {
    const auto row = static_cast<std::size_t>(count);
    table.name[row] = loaded->name[row];
    table.add[row] = loaded->add[row];
    table.phone[row] = loaded->phone[row];
  }
  console.printf("Databse loaded");
  console.getch();
  table.add_count = dbfilecount;
}

}  // namespace addressbook
