#include "commands/add_entry.h"

#include <cstdint>
#include <string>

namespace addressbook {

// Typed answers are stored whole: the widest one still fits the address column.
static_assert(kMaxTypedLine <= kAddressLimit);

namespace {

void write_heading(Console& console) {
  console.gotoxy(1, 4);
  console.printf(">>Add Entry<<");
}

// The prompt's answer; empty when the user pressed Enter alone.
std::string ask(Console& console, const char* prompt) {
  console.printf("%s", prompt);
  return console.gets();
}

// An error screen: the heading, the error message on row 25, and the prompt asked again.
std::string ask_again(Console& console, const char* error_message, const char* prompt) {
  console.clrscr();
  write_heading(console);
  console.gotoxy(1, 25);
  console.cprintf_error(error_message);
  console.gotoxy(1, 6);
  return ask(console, prompt);
}

void show_quit(Console& console) {
  console.clrscr();
  console.gotoxy(1, 25);
  console.cprintf("You Chose To Quit");
  console.getch();
}

void store_entry(Console& console, EntryTable& table, const AddEntryAnswers& answers) {
  const std::int64_t longint_iphone = phone_from_text(answers.iphone);
  store_row(table, static_cast<std::size_t>(table.serial), answers.iname, answers.iadd,
            longint_iphone);
  console.flushall();
  ++table.add_count;
  ++table.serial;
}

// One entry's screens: the entry screen, then the error screens until the name and the phone
// number fit. False when an empty answer abandoned the entry.
bool read_entry(Console& console, AddEntryAnswers& answers) {
  console.clrscr();
  write_heading(console);
  console.gotoxy(1, 25);
  console.cprintf("Please Add Your Entry,leave blank to quit to main menu");
  console.gotoxy(1, 6);
  answers.iname = ask(console, "Enter Name : ");
  if (answers.iname.empty()) {
    return false;
  }
  answers.iadd = ask(console, "Enter Address : ");
  if (answers.iadd.empty()) {
    return false;
  }
  answers.iphone = ask(console, "Enter Phone No. : ");
  if (answers.iphone.empty()) {
    return false;
  }
  console.clrscr();

  std::int16_t error_name = chkstrdig(answers.iname, kNameLimit);
  std::int16_t error_iphone = check_phone_text(answers.iphone);
  while (error_name == -1) {
    // The heading and the message stay in view while the name is asked again.
    answers.iname =
        ask_again(console, "Error: Name-length out of range, leave blank to quit to main menu",
                  "Enter Name : ");
    if (answers.iname.empty()) {
      return false;
    }
    console.clrscr();
    error_name = chkstrdig(answers.iname, kNameLimit);
  }
  // A number that is not one would be stored as whatever its first digits give, so it is
  // asked for again, as a number too long is; each new answer meets both checks.
  while (error_iphone != 0) {
    answers.iphone = ask_again(
        console,
        error_iphone == -1
            ? "Error: Phone No.-length out of range, leave blank to quit to main menu"
            : "Error: Phone No. can't contain characters, leave blank to quit to main menu",
        "Enter Phone No. : ");
    if (answers.iphone.empty()) {
      return false;
    }
    error_iphone = check_phone_text(answers.iphone);
  }
  return true;
}

}  // namespace

void add_entry_dialog(Console& console, EntryTable& table, AddEntryAnswers& answers) {
  table.serial = table.add_count;
  // A full table, or row 99 just filled, ends the dialog without a word.
  while (table.serial < kMaxEntries) {
    if (!read_entry(console, answers)) {
      show_quit(console);
      return;
    }
    store_entry(console, table, answers);
  }
}

}  // namespace addressbook
