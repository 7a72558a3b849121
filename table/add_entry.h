#pragma once

#include "console/console.h"
#include "table/entry_table.h"
#include "table/menu_buffers.h"

namespace addressbook {

// Menu key 1: asks for entries one after another and stores each in the first free row,
// until an empty answer, or until row 99 is filled.
void add_entry_dialog(Console& console, EntryTable& table, MenuBuffers& buffers);

}  // namespace addressbook
