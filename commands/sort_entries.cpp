#include "commands/sort_entries.h"

namespace addressbook {

void sort_entries(Console& console, EntryTable& table) {
  console.clrscr();
  console.printf(">>Sort All Entries<<\n");
  console.printf("Sorting By Names In alphabetical order\n");
  const std::int16_t sort = SortAllEntries(table);
  if (sort == 0) {
    console.printf("Successfully sorted\n");
  } else {
    console.cprintf_error("Error: No element to sort\n");
  }
  console.flushall();
  console.getch();
}

std::int16_t SortAllEntries(EntryTable& table) {
  if (table.add_count == 0) {
    return -1;
  }
  const int n = table.add_count;
  // Every pass compares every neighbouring pair; equal names never move past each other, so
  // entries with the same name keep their order.
  for (int k = 0; k < n - 1; ++k) {
    for (int l = 0; l < n - 1; ++l) {
      const auto row = static_cast<std::size_t>(l);
      if (compare_names(table.name[row].view(), table.name[row + 1].view()) > 0) {
        swap_rows(table, row, row + 1);
      }
    }
  }
  return 0;
}

}  // namespace addressbook
