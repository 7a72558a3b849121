#include "table/add_entry.h"

namespace addressbook {

void add_entry_dialog(Console& /*console*/, EntryTable& /*table*/, MenuBuffers& /*buffers*/) {}

}  // namespace addressbook
