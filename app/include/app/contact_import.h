#pragma once

#include "app/command_line.h"
#include "app/subcommand.h"
#include "files/file_operations.h"

namespace addressbook {

// Reads every file's contacts into a table of entries, reporting each loss on err, and writes
// it as database records. Nothing is written unless every file was read and some contact was
// stored; an output that holds anything is neither emptied nor added to without --replace or
// --append. The exit status: 0 when every contact was stored exactly, 1 when any was not,
// 2 when nothing could be read or written.
int import_contacts(const ImportArguments& arguments, CommandStreams streams,
                    FileOperations& files);

}  // namespace addressbook
