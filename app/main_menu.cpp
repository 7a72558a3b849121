#include "app/main_menu.h"

#include "app/intro_viewer.h"
#include "commands/add_entry.h"
#include "commands/delete_entry.h"
#include "commands/exit_save.h"
#include "commands/find_entry.h"
#include "commands/list_entries.h"
#include "commands/load_db.h"
#include "commands/sort_entries.h"

namespace addressbook {

namespace {

constexpr unsigned kWelcomeMilliseconds = 2000;
constexpr int kColourBlack = 0;
constexpr int kColourBlue = 1;
constexpr int kColourRed = 4;

void show_welcome(Console& console) {
  console.clrscr();
  console.gotoxy(30, 25);
  console.textbackground(kColourRed);
  console.textcolor(kColourBlack);
  // Standard output keeps the colours of the cells, so the text shows in start-up colours.
  console.printf("Welcome to ADDRESS BOOK");
  console.delay(kWelcomeMilliseconds);
  console.clrscr();
  console.textbackground(kColourBlue);
  console.textcolor(kColourYellow);
}

void show_invalid_choice(Console& console) {
  console.cprintf_error("Error : Select an option between 1 and 8");
  console.getch();
  console.flushall();
}

}  // namespace

char menu(Console& console) {
  console.clrscr();
  console.gotoxy(1, 4);
  console.textcolor(kColourYellow);
  console.printf("[0] -- Introduction\n");
  console.printf("[1] -- Add Entry\n");
  console.printf("[2] -- Delete Entry\n");
  console.printf("[3] -- Find Name\n");
  console.printf("[4] -- Find Phone No.\n");
  console.printf("[5] -- List All Entries\n");
  console.printf("[6] -- Sort Entries\n");
  console.printf("[7] -- Load Database\n");
  console.printf("[8] -- Exit\n");
  console.gotoxy(1, 25);
  console.printf("Please Select an option between 1 and 8,");
  console.gotoxy(1, 14);
  console.printf("Select an option :  ");
  return static_cast<char>(console.getch());
}

void run_address_book(Console& console, AppState& state, const AppSetup& setup) {
  show_welcome(console);
  state.buffers.add.iname.clear();
  state.buffers.add.iphone.clear();
  state.buffers.add.iadd.clear();
  EntryTable& table = state.table;
  MenuBuffers& buffers = state.buffers;
  for (;;) {
    switch (menu(console)) {
      case '0':
        show_introduction(console, setup.introduction_file);
        break;
      case '1':
        add_entry_dialog(console, table, buffers.add);
        break;
      case '2':
        delete_by_name(console, table, buffers.name_del);
        break;
      case '3':
        find_by_phone(console, table, buffers.iphone_search);
        break;
      case '4':
        find_by_name(console, table, buffers.name_search);
        break;
      case '5':
        list_all_entries(console, table);
        break;
      case '6':
        sort_entries(console, table);
        break;
      case '7':
        load_database(console, table, state.loaded_book);
        break;
      case '8':
        exit_dialog(console, table, setup.files, state.loaded_book);
        break;
      default:
        show_invalid_choice(console);
        break;
    }
  }
}

}  // namespace addressbook
