#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "files/file_operations.h"

namespace addressbook {

// Where a subcommand reads and writes.
struct CommandStreams {
  std::istream& in;   // "-" as a file to import
  std::ostream& out;  // the export, the database an import writes without --output
  std::ostream& err;  // the import's report, and every error
  std::string_view code_set = "UTF-8";  // of the user's locale, for the text of err
  const int* in_error = nullptr;   // the error number of a failed read of in; 0 while none failed
  const int* out_error = nullptr;  // the same for a failed write of out
};

// The system's reason the last read of streams.in failed ("Is a directory"); empty while none
// failed, when in ended only at its end.
std::string read_failure(const CommandStreams& streams);

// The system's reason streams.out could not be written ("No space left on device"), for a
// stream that has failed; "the write failed" where no reason is known.
std::string write_failure(const CommandStreams& streams);

// One line on the error stream, as say writes it, with where as it is (a file's name as the
// command line gave it), then text of the contacts, turned from UTF-8 into the locale's
// character set.
void say(const CommandStreams& streams, std::string_view where, std::string_view utf8 = {});

inline constexpr int kStatusExact = 0;
inline constexpr int kStatusReported = 1;  // something was reported: a contact or a record
// A file that cannot be read or written ends a subcommand as a usage error does.
inline constexpr int kStatusUsageOrFile = kStatusUsageError;

// Does what a subcommand's options ask: the exit status.
int run_subcommand(const SubcommandArguments& arguments, CommandStreams streams,
                   FileOperations& files);

}  // namespace addressbook
