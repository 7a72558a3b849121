#include "app/contact_export.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dbfile/database_table.h"
#include "exchange/csv_writer.h"
#include "exchange/entry_uid.h"
#include "exchange/vcard_writer.h"
#include "model/entry_table.h"

namespace addressbook {

int export_contacts(const ExportArguments& arguments, CommandStreams streams) {
  auto table = std::make_unique<EntryTable>();
  const TableLoad load = load_table(arguments.database, *table);
  const std::string database(arguments.database);
  if (load.too_large) {
    say(streams.err, database + ": is larger than 64 MiB, more than a database file holds");
    return kStatusUsageOrFile;
  }
  if (!load.opened) {
    const std::error_code why = load.why_not_opened;
    say(streams.err, database + ": cannot open the database file" +
                         (why ? " (" + why.message() + ")" : std::string()));
    return kStatusUsageOrFile;
  }
  if (load.read_failed) {
    say(streams.err, database + ": the database file could not be read");
    return kStatusUsageOrFile;
  }
  if (arguments.format == ContactFormat::csv) {
    streams.out << csv_header();
  }
  const std::vector<std::string> uids = entry_uids(*table);
  for (std::int16_t k = 0; k < table->add_count; ++k) {
    const auto row = static_cast<std::size_t>(k);
    const std::string_view name = table->name[row].view();
    const std::string_view address = table->add[row].view();
    streams.out << (arguments.format == ContactFormat::csv
                        ? csv_row_of_entry(name, address, table->phone[row])
                        : vcard_of_entry(name, address, table->phone[row],
                                         "urn:uuid:" + uids[row]));
  }
  streams.out.flush();
  if (!streams.out) {
    say(streams.err, "cannot write standard output: " + write_failure(streams));
    return kStatusUsageOrFile;
  }
  int status = kStatusExact;
  if (load.invalid_record != 0) {
    say(streams.err, database + ": record " + std::to_string(load.invalid_record) +
                         " has a field longer than its limit; it and the records behind it are "
                         "not exported");
    status = kStatusReported;
  }
  if (load.more_than_capacity) {
    say(streams.err,
        database + ": only the first " + std::to_string(kMaxEntries) + " records are exported");
    status = kStatusReported;
  }
  return status;
}

}  // namespace addressbook
