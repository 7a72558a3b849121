#include "dbfile/exit_save.h"

namespace addressbook {

void exit_dialog(Console& console, const EntryTable& table) { exitmenu(console, table); }

// Until saving lands, leaving without saving is the one way out.
void exitmenu(Console& console, const EntryTable& /*table*/) { console.exit(0); }

}  // namespace addressbook
