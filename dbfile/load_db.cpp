#include "dbfile/load_db.h"

namespace addressbook {

void load_database(Console& console, EntryTable& table) { LoadDB(console, table); }

void LoadDB(Console& /*console*/, EntryTable& /*table*/) {}

}  // namespace addressbook
