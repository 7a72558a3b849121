#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "table/entry_table.h"
#include "table/menu_buffers.h"

namespace addressbook {

// Menu key 2: asks for a name and removes the matching entries the user confirms.
void delete_by_name(Console& console, EntryTable& table, MenuBuffers& buffers);

// Offers each entry named nam for removal. 0 when any entry matched, else -1.
std::int16_t DeleteEntry(Console& console, EntryTable& table, std::string_view nam);

}  // namespace addressbook
