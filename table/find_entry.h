#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "table/entry_table.h"
#include "table/menu_buffers.h"

namespace addressbook {

// Menu key 3: asks for a phone number and lists the entries that have it.
void find_by_phone(Console& console, EntryTable& table, MenuBuffers& buffers);
// Menu key 4: asks for a name and lists the entries that have it.
void find_by_name(Console& console, EntryTable& table, MenuBuffers& buffers);

// 0 when any entry matched, else -1.
std::int16_t FindPhone(Console& console, EntryTable& table, std::int32_t p);
std::int16_t FindName(Console& console, EntryTable& table, std::string_view nam);

}  // namespace addressbook
