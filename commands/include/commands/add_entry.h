#pragma once

#include <string>

#include "console/console.h"
#include "model/entry_table.h"

namespace addressbook {

// The add dialog's answers, kept by the menu loop from one run of the dialog to the next.
struct AddEntryAnswers {
  std::string iname;
  std::string iadd;
  std::string iphone;
};

// Menu key 1: asks for entries one after another and stores each in the first free row,
// until an empty answer, or until row 99 is filled.
void add_entry_dialog(Console& console, EntryTable& table, AddEntryAnswers& answers);

}  // namespace addressbook
