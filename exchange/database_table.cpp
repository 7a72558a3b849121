#include "exchange/database_table.h"

#include <cstdint>
#include <optional>

#include "dbfile/database_reader.h"

namespace addressbook {

namespace {

// One record more than the table holds tells whether the file held more.
constexpr std::size_t kRecordsToRead = kMaxEntries + 1;

// The table keeps texts as C strings: a zero byte ends them.
std::string_view as_stored(std::string_view field) {
  return field.substr(0, field.find('\0'));
}

bool fields_fit(const DatabaseRecord& record) {
  return chkstrdig(record.name.view(), kNameLimit) == 0 &&
         chkstrdig(record.address.view(), kAddressLimit) == 0 &&
         chkstrdig(record.phone.view(), kPhoneTextLimit) == 0;
}

}  // namespace

TableLoad load_table(std::string_view path, EntryTable& table) {
  TableLoad load;
  std::optional<DatabaseReader> reader = DatabaseReader::open(path, kRecordsToRead);
  table.add_count = 0;
  if (!reader) {
    return load;
  }
  load.opened = true;
  std::int16_t count = 0;
  for (; count < kMaxEntries; ++count) {
    const std::optional<DatabaseRecord> record = reader->next();
    if (!record) {
      break;
    }
    if (!fields_fit(*record)) {
      load.invalid_record = static_cast<std::size_t>(count) + 1;
      break;
    }
    const auto row = static_cast<std::size_t>(count);
    table.name[row].assign(as_stored(record->name.view()));
    table.add[row].assign(as_stored(record->address.view()));
    table.phone[row] = phone_from_text(record->phone.view());
  }
  table.add_count = count;
  load.more_than_capacity = count == kMaxEntries && load.invalid_record == 0 && reader->next();
  return load;
}

}  // namespace addressbook
