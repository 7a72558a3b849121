#include "table/find_entry.h"

namespace addressbook {

void find_by_phone(Console& /*console*/, EntryTable& /*table*/, MenuBuffers& /*buffers*/) {}
void find_by_name(Console& /*console*/, EntryTable& /*table*/, MenuBuffers& /*buffers*/) {}

std::int16_t FindPhone(Console& /*console*/, EntryTable& /*table*/, std::int32_t /*p*/) {
  return -1;
}
std::int16_t FindName(Console& /*console*/, EntryTable& /*table*/, std::string_view /*nam*/) {
  return -1;
}

}  // namespace addressbook
