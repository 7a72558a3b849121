#include "dbfile/database_table.h"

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

// -1 when a field is longer than its limit, else 0. Each field was kept to one byte over its
// limit, so the check sees the whole field's verdict; a field is as long as the text stored.
std::int16_t check_fields(const DatabaseRecord& record) {
  if (chkstrdig(as_stored(record.name.view()), kNameLimit) == -1 ||
      chkstrdig(as_stored(record.address.view()), kAddressLimit) == -1 ||
      chkstrdig(as_stored(record.phone.view()), kPhoneTextLimit) == -1) {
    return -1;
  }
  return 0;
}

void store(EntryTable& table, std::int16_t count, const DatabaseRecord& record) {
  const std::int64_t l_finphone = phone_from_text(record.phone.view());
  store_row(table, static_cast<std::size_t>(count), as_stored(record.name.view()),
            as_stored(record.address.view()), l_finphone);
}

}  // namespace

TableLoad load_table(std::string_view path, EntryTable& table) {
  TableLoad load;
  table.add_count = 0;
  std::error_code refused;
  std::optional<DatabaseReader> f1 = DatabaseReader::open(path, kRecordsToRead, refused);
  if (!f1) {
    load.too_large = refused == std::errc::file_too_large;
    load.why_not_opened = refused;
    return load;
  }
  load.opened = true;
  std::int16_t dbfilecount = 0;
  for (std::int16_t count = 0; count < kMaxEntries; ++count) {
    const std::optional<DatabaseRecord> record = f1->next();
    if (!record) {
      break;
    }
    if (check_fields(*record) == -1) {
      load.invalid_record = static_cast<std::size_t>(count) + 1;
      break;
    }
    store(table, count, *record);
    ++dbfilecount;
  }
  // Saving a table that silently lost records would lose them from the file too.
  load.more_than_capacity = dbfilecount == kMaxEntries && f1->next();
  load.read_failed = f1->failed();
  table.add_count = dbfilecount;
  return load;
}

}  // namespace addressbook
