#include "exchange/entry_uid.h"

#include <map>

#include "dbfile/record_format.h"
#include "exchange/name_uuid.h"

namespace addressbook {

std::string entry_uid(std::string_view record, int copy) {
  std::string name(record);
  if (copy > 1) name.append(std::to_string(copy));
  return name_uuid(name);
}

std::vector<std::string> entry_uids(const EntryTable& table) {
  std::vector<std::string> uids;
  std::map<std::string, int, std::less<>> copies;
  for (std::int16_t k = 0; k < table.add_count; ++k) {
    const auto row = static_cast<std::size_t>(k);
    const std::string record =
        format_record(table.name[row].view(), table.add[row].view(), table.phone[row]);
    uids.push_back(entry_uid(record, ++copies[record]));
  }
  return uids;
}

}  // namespace addressbook
