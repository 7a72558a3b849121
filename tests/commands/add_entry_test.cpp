#include "commands/add_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "console/program_exit.h"
#include "tests/support/string_keys.h"

namespace addressbook::testing {
namespace {

TEST(AddEntryDialog, EndOfInputStoresNothingOfTheEntryBeingTyped) {
  struct Case {
    const char* what;
    std::string keys;
    std::int16_t stored;
  };
  const Case cases[] = {
      {"inside the name", "An", 0},
      {"after the address", "Ann\rHarbour\r", 0},
      {"inside the phone number", "Ann\rHarbour\r555", 0},
      {"on the name error screen", std::string(21, 'N') + "\rHarbour\r555\r", 0},
      {"on the phone error screen", "Ann\rHarbour\r" + std::string(16, '5') + "\r", 0},
      {"on the phone characters screen", "Ann\rHarbour\r555-1234\r", 0},
      {"inside the second entry", "Ann\rHarbour\r555\rBob\rMi", 1},
  };
  for (const Case& c : cases) {
    NullDisplay display;
    StringKeys keys(c.keys);
    VirtualClock clock;
    Console console(display, keys, clock);
    EntryTable table;
    AddEntryAnswers answers;
    EXPECT_THROW(add_entry_dialog(console, table, answers), ProgramExit) << c.what;
    EXPECT_EQ(table.add_count, c.stored) << c.what;
    EXPECT_EQ(table.serial, c.stored) << c.what;
  }
}

}  // namespace
}  // namespace addressbook::testing
