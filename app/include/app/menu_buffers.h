#pragma once

#include <cstdint>
#include <string>

#include "commands/add_entry.h"

namespace addressbook {

// The answers the menu loop keeps for its commands for the whole run: each keeps its last
// contents from one command to the next. Typed lines hold at most 79 characters.
struct MenuBuffers {
  AddEntryAnswers add;  // iname, iadd, iphone
  std::string name_del;
  std::string name_search;
  std::int64_t iphone_search = 0;
};

}  // namespace addressbook
