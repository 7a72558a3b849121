#include "table/sort_entries.h"

namespace addressbook {

void sort_entries(Console& /*console*/, EntryTable& /*table*/) {}

std::int16_t SortAllEntries(EntryTable& /*table*/) { return -1; }

}  // namespace addressbook
