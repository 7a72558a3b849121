#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "model/entry_table.h"

namespace addressbook {

// Menu key 2: asks for a name and removes the matching entries the user confirms. name_del
// keeps the latest name read.
void delete_by_name(Console& console, EntryTable& table, std::string& name_del);

// Offers each entry named nam for removal. 0 when any entry matched, else -1.
std::int16_t DeleteEntry(Console& console, EntryTable& table, std::string_view nam);

}  // namespace addressbook
