#include "table/add_entry.h"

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

void store_entry(Console& console, EntryTable& table, const MenuBuffers& buffers) {
  const std::int32_t longint_iphone = phone_from_text(buffers.iphone);
  const auto row = static_cast<std::size_t>(table.serial);
  table.name[row].assign(buffers.iname);
  console.flushall();
  table.add[row].assign(buffers.iadd);
  table.phone[row] = longint_iphone;
  console.flushall();
  ++table.add_count;
  ++table.serial;
}

// One entry's screens: the entry screen, then the error screens until the name and the phone
// number fit. False when an empty answer abandoned the entry.
bool read_entry(Console& console, MenuBuffers& buffers) {
  console.clrscr();
  write_heading(console);
  console.gotoxy(1, 25);
  console.cprintf("Please Add Your Entry,leave blank to quit to main menu");
  console.gotoxy(1, 6);
  buffers.iname = ask(console, "Enter Name : ");
  if (buffers.iname.empty()) {
    return false;
  }
  buffers.iadd = ask(console, "Enter Address : ");
  if (buffers.iadd.empty()) {
    return false;
  }
  buffers.iphone = ask(console, "Enter Phone No. : ");
  if (buffers.iphone.empty()) {
    return false;
  }
  console.clrscr();

  std::int16_t error_name = chkstrdig(buffers.iname, kNameLimit);
  std::int16_t error_iphone = chkstrdig(buffers.iphone, kPhoneTextLimit);
  while (error_name == -1) {
    // The heading and the message stay in view while the name is asked again.
    buffers.iname =
        ask_again(console, "Error: Name-length out of range, leave blank to quit to main menu",
                  "Enter Name : ");
    if (buffers.iname.empty()) {
      return false;
    }
    console.clrscr();
    error_name = chkstrdig(buffers.iname, kNameLimit);
  }
  while (error_iphone == -1) {
    buffers.iphone =
        ask_again(console, "Error: Phone No.-length out of range, leave blank to quit to main menu",
                  "Enter Phone No. : ");
    if (buffers.iphone.empty()) {
      return false;
    }
    error_iphone = chkstrdig(buffers.iphone, kPhoneTextLimit);
  }
  return true;
}

}  // namespace

void add_entry_dialog(Console& console, EntryTable& table, MenuBuffers& buffers) {
  table.serial = table.add_count;
  // A full table, or row 99 just filled, ends the dialog without a word.
  while (table.serial < kMaxEntries) {
    if (!read_entry(console, buffers)) {
      show_quit(console);
      return;
    }
    store_entry(console, table, buffers);
  }
}

}  // namespace addressbook
