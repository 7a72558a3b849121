#pragma once

#include <span>
#include <string_view>

#include "app/contacts_command.h"
#include "dbfile/file_operations.h"

namespace addressbook {

// "sync DATABASE FOLDER" (the words behind "sync"): the exit status, 0 when the book and the
// folder agree with nothing to report, 1 when something was reported, 2 for a usage or file
// error. Reports and the summary go to the error stream; "--help" or "-h" prints the usage.
int run_sync_command(std::span<const std::string_view> arguments, CommandStreams streams,
                     FileOperations& files);

}  // namespace addressbook
