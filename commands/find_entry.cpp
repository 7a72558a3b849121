#include "commands/find_entry.h"

namespace addressbook {

namespace {

// The phone scan pauses before every 15th row, so a long run of matches can be read.
constexpr int kRowsPerPause = 15;

void show_not_found(Console& console) {
  console.cprintf_error("Error : Entry Not Found");
  console.getch();
}

}  // namespace

void find_by_phone(Console& console, EntryTable& table, std::int64_t& iphone_search) {
  table.phone_found = 0;
  console.clrscr();
  console.gotoxy(1, 4);
  console.printf(">>Find Name<<\n\n");
  console.printf("Enter the phone number to search for: ");
  const std::optional<std::int64_t> answer = console.scanf_number();
  console.flushall();
  std::int16_t phone_check = -1;
  if (answer) {
    iphone_search = *answer;
    phone_check = FindPhone(console, table, iphone_search);
  } else {
    // An answer without a number searches for nothing; the message stands where a fruitless
    // scan would leave it.
    console.gotoxy(1, 8);
  }
  if (phone_check == 0) {
    console.cprintf("Successful: %d", table.phone_found);
    console.getch();
    console.clrscr();
  } else {
    show_not_found(console);
  }
}

void find_by_name(Console& console, EntryTable& table, std::string& name_search) {
  table.name_found = 0;
  console.clrscr();
  console.printf(">>Find phone no.<<");
  console.gotoxy(1, 6);
  console.printf("Enter the name to search for: ");
  // The whole line, so a name with blanks can be found too.
  name_search = console.scanf_name_line();
  console.flushall();
  const std::int16_t name_check = FindName(console, table, name_search);
  if (name_check == 0) {
    console.cprintf("Successful: %d", table.name_found);
    console.getch();
  } else {
    show_not_found(console);
  }
}

std::int16_t FindPhone(Console& console, EntryTable& table, std::int64_t p) {
  std::int16_t phone_found_flag = -1;
  console.gotoxy(1, 8);
  for (std::int16_t k = 0; k < table.add_count; ++k) {
    if (k != 0 && k % kRowsPerPause == 0) {
      console.gotoxy(1, 8);
      console.getch();
    }
    const auto row = static_cast<std::size_t>(k);
    if (table.phone[row] == p) {
      console.printf("\nPhone No. %ld was found in rec. no. %3d\t Name : %s \n Add : %s\n",
                     static_cast<long>(table.phone[row]), k + 1, table.name[row].c_str(),
                     table.add[row].c_str());
      ++table.phone_found;
      phone_found_flag = 0;
    }
  }
  return phone_found_flag;
}

std::int16_t FindName(Console& console, EntryTable& table, std::string_view nam) {
  std::int16_t name_found_flag = -1;
  console.gotoxy(1, 8);
  for (std::int16_t k = 0; k < table.add_count; ++k) {
    const auto row = static_cast<std::size_t>(k);
    if (names_match(nam, table.name[row].view())) {
      console.printf("Phone No. %ld was found in rec. no. %3d\t Name : %s \n Add : %s\n\n\n",
                     static_cast<long>(table.phone[row]), k + 1, table.name[row].c_str(),
                     table.add[row].c_str());
      console.getch();
      ++table.name_found;
      name_found_flag = 0;
    }
  }
  return name_found_flag;
}

}  // namespace addressbook
