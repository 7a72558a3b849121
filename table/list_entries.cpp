#include "table/list_entries.h"

namespace addressbook {

void list_all_entries(Console& /*console*/, const EntryTable& /*table*/) {}

std::int16_t ListAll(Console& /*console*/, const EntryTable& /*table*/) { return -1; }

}  // namespace addressbook
