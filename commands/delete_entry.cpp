#include "commands/delete_entry.h"

#include <algorithm>

namespace addressbook {

namespace {

constexpr int kLastEntryRow = kMaxEntries - 1;

// Rows k + 1 up to n + 1, never beyond the spare row, move up by one over row k. The spare
// row is read but never written.
void shift_rows_up(EntryTable& table, std::int16_t k, std::int16_t n) {
  const int last = std::min<int>(n, kLastEntryRow);
  for (int ct = k; ct <= last; ++ct) {
    const auto to = static_cast<std::size_t>(ct);
    copy_row(table, to + 1, table, to);
  }
}

}  // namespace

void delete_by_name(Console& console, EntryTable& table, std::string& name_del) {
  table.del_entry = 0;
  console.clrscr();
  console.gotoxy(1, 4);
  console.printf(">>Delete Entry <<");
  console.gotoxy(1, 6);
  console.printf("Enter Name To Delete");
  // The whole line, so a name with blanks can be deleted too.
  name_del = console.scanf_name_line();
  console.printf("%s", name_del.c_str());
  console.getch();
  console.flushall();
  const std::int16_t delete_check = DeleteEntry(console, table, name_del);
  if (delete_check == 0) {
    console.cprintf("\n\n deleted %d ", table.del_entry);
    console.getch();
  } else {
    console.gotoxy(1, 25);
    console.cprintf_error("\n\nError: entry absent");
    console.getch();
    console.clrscr();
  }
}

std::int16_t DeleteEntry(Console& console, EntryTable& table, std::string_view nam) {
  std::int16_t del_found_flag = -1;
  if (table.add_count == 0) {
    return -1;
  }
  const std::int16_t n = table.add_count;
  std::int16_t k = 0;
  while (k < n - table.del_entry) {
    const auto row = static_cast<std::size_t>(k);
    if (names_match(nam, table.name[row].view())) {
      console.printf("Match found : \n");
      console.printf("Name : %s\t Address : %s\t Phone No. : %ld was found in record no. %3d\n",
                     table.name[row].c_str(), table.add[row].c_str(),
                     static_cast<long>(table.phone[row]), k + 1);
      del_found_flag = 0;
      console.gotoxy(1, 25);
      console.cprintf("DELETE record[%3d]?, Press 'Y' to confirm , anykey to cancel.", k + 1);
      const int del_me = console.getch();
      console.flushall();
      if (del_me == 'y' || del_me == 'Y') {
        shift_rows_up(table, k, n);
        ++table.del_entry;
        console.clrscr();
        // The entry that moved up into row k is examined next, so no match is skipped.
        continue;
      }
    }
    ++k;
  }
  table.add_count = static_cast<std::int16_t>(table.add_count - table.del_entry);
  return del_found_flag;
}

}  // namespace addressbook
