#include "table/delete_entry.h"

namespace addressbook {

void delete_by_name(Console& /*console*/, EntryTable& /*table*/, MenuBuffers& /*buffers*/) {}

std::int16_t DeleteEntry(Console& /*console*/, EntryTable& /*table*/, std::string_view /*nam*/) {
  return -1;
}

}  // namespace addressbook
