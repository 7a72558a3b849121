#pragma once

#include "app/command_line.h"
#include "app/subcommand.h"

namespace addressbook {

// Writes the records of the database, read as key 7 reads them, to out as vCard or CSV. The
// exit status: 0 when every record was exported, 1 when a record the loader refuses or one
// past the table's size was left out (which err says), 2 when the database could not be read
// or the export not written.
int export_contacts(const ExportArguments& arguments, CommandStreams streams);

}  // namespace addressbook
