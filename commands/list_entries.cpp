#include "commands/list_entries.h"

namespace addressbook {

void list_all_entries(Console& console, const EntryTable& table) {
  console.clrscr();
  console.printf(">>List All<<\n\n");
  const std::int16_t list_check = ListAll(console, table);
  if (list_check == 0) {
    console.cprintf("List Successful");
  } else {
    console.cprintf_error("Empty List ");
  }
  console.getch();
}

std::int16_t ListAll(Console& console, const EntryTable& table) {
  console.gotoxy(1, 6);
  for (std::int16_t k = 0; k < table.add_count; ++k) {
    const auto row = static_cast<std::size_t>(k);
    // The 0-based row stands right before the word Name.
    console.printf("%d", k);
    console.printf("Name  [%3d] : %s\n", k + 1, table.name[row].c_str());
    console.printf("Address : %s\n", table.add[row].c_str());
    console.printf("Phone : %ld\n\n", static_cast<long>(table.phone[row]));
    console.getch();
  }
  return table.add_count == 0 ? -1 : 0;
}

}  // namespace addressbook
