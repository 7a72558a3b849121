#pragma once

#include <string_view>
#include <vector>

#include "app/contacts_command.h"
#include "dbfile/file_operations.h"

namespace addressbook {

enum class ContactFormat { unset, vcard, csv };

// What the import's command line asked for.
struct ImportArguments {
  ContactFormat format = ContactFormat::unset;  // unset: by each file's name
  std::vector<std::string_view> files;          // "-" for standard input
  std::string_view output;                      // empty: standard output
  bool append = false;   // behind the records the output holds, up to the table's size
  bool replace = false;  // the output written afresh, whatever it held
  bool exact = false;    // contacts that cannot be stored exactly are left out
};

// Reads every file's contacts into a table of entries, reporting each loss on err, and writes
// it as database records. Nothing is written unless every file was read and some contact was
// stored; an output that holds anything is neither emptied nor added to without --replace or
// --append. The exit status: 0 when every contact was stored exactly, 1 when any was not,
// 2 when nothing could be read or written.
int import_contacts(const ImportArguments& arguments, CommandStreams streams,
                    FileOperations& files);

}  // namespace addressbook
