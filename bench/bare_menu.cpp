// The least a curses menu program does, as a baseline for the whole-process figures: the
// welcome text for two seconds, the menu, and the exit question that x leaves. It keeps no
// table and reads no file, so what it costs is what curses and the C and C++ libraries cost.
#include <curses.h>

#include <clocale>

namespace {

constexpr int kWelcomeMilliseconds = 2000;
constexpr short kMenuColours = 1;

void show_menu() {
  erase();
  mvaddstr(3, 0, "[0] -- Introduction");
  mvaddstr(4, 0, "[1] -- Add Entry");
  mvaddstr(5, 0, "[2] -- Delete Entry");
  mvaddstr(6, 0, "[3] -- Find Name");
  mvaddstr(7, 0, "[4] -- Find Phone No.");
  mvaddstr(8, 0, "[5] -- List All Entries");
  mvaddstr(9, 0, "[6] -- Sort Entries");
  mvaddstr(10, 0, "[7] -- Load Database");
  mvaddstr(11, 0, "[8] -- Exit");
  mvaddstr(24, 0, "Please Select an option between 1 and 8,");
  mvaddstr(13, 0, "Select an option :  ");
  refresh();
}

// True when the answer to the exit question is x.
bool leave_asked() {
  erase();
  mvaddstr(2, 0, "Do you want to save address book before exit.");
  mvaddstr(4, 0, "Press 'y' to confirm, 'x' for exiting without saving, anykey to cancel.");
  refresh();
  const int key = getch();
  return key == 'x' || key == 'X';
}

}  // namespace

int main() {
  (void)std::setlocale(LC_ALL, "");
  if (initscr() == nullptr) return 2;
  cbreak();
  noecho();
  keypad(stdscr, TRUE);
  start_color();
  init_pair(kMenuColours, COLOR_YELLOW, COLOR_BLUE);
  bkgdset(COLOR_PAIR(kMenuColours));
  mvaddstr(24, 29, "Welcome to ADDRESS BOOK");
  refresh();
  napms(kWelcomeMilliseconds);
  for (;;) {
    show_menu();
    if (getch() == '8' && leave_asked()) break;
  }
  endwin();
  return 0;
}
