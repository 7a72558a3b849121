#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/entry_table.h"

namespace addressbook {

// The UID of an entry: the name-based UUID (name_uuid) of its database record's bytes, "Ann",
// tab, "Hill", tab, "5551234", CR LF, for the first entry of a table with that record. The
// second and later entries with the same record add their copy number behind it ("...CR LF 2"
// for the second). A record ends in its only CR LF, so these bytes are never another record's:
// every entry of a table gets a UID of its own, and the n-th copy of a record, counted in
// table order, gets the same UID from one export to the next.
std::string entry_uid(std::string_view record, int copy);

// The UIDs of the entries in use, in table order.
std::vector<std::string> entry_uids(const EntryTable& table);

}  // namespace addressbook
