#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string_view>

#include "dbfile/file_operations.h"

namespace addressbook {

// Where a subcommand reads and writes.
struct CommandStreams {
  std::istream& in;   // "-" as a file to import
  std::ostream& out;  // the export, the database an import writes without --output, --help
  std::ostream& err;  // the import's report, and every error
  std::string_view code_set = "UTF-8";  // of the user's locale, for the text of err
};

// One line on the error stream: "addressbook: " and the message. One write per line: the error
// stream is unbuffered, and an import may report a million lines.
void say(std::ostream& err, std::string_view message);
// The same with where as it is (a file's name as the command line gave it), then text of the
// contacts, turned from UTF-8 into the locale's character set.
void say(const CommandStreams& streams, std::string_view where, std::string_view utf8 = {});

inline constexpr int kStatusExact = 0;
inline constexpr int kStatusReported = 1;  // something was reported: a contact or a record
inline constexpr int kStatusUsageOrFile = 2;

// "export [--format vcard|csv] DATABASE", "import [--format vcard|csv] FILE... [--output
// DATABASE [--append|--replace]] [--exact|--lossy]" and "sync DATABASE FOLDER", or any with
// --help or -h: the exit status when the arguments (those behind the program's name) begin
// with one of them, nothing otherwise.
std::optional<int> run_contacts_command(std::span<const std::string_view> arguments,
                                        CommandStreams streams, FileOperations& files);

}  // namespace addressbook
