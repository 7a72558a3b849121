#pragma once

#include "app/command_line.h"
#include "app/subcommand.h"
#include "files/file_operations.h"

namespace addressbook {

// Makes the book and the folder agree: the exit status, 0 when they agree with nothing to
// report, 1 when something was reported, 2 for a file error. Reports and the summary go to
// the error stream.
int sync_contacts(const SyncArguments& arguments, CommandStreams streams, FileOperations& files);

}  // namespace addressbook
