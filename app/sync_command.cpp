#include "app/sync_command.h"

#include <ostream>
#include <string>
#include <vector>

#include "sync/sync_book.h"

namespace addressbook {

namespace {

constexpr std::string_view kSyncUsage = "usage: addressbook sync DATABASE FOLDER";
constexpr std::string_view kSyncHelp =
    R"(usage: addressbook sync DATABASE FOLDER

Makes the database file and FOLDER agree: a folder of vCard files, one .vcf
file a contact, as vdirsyncer keeps in step with a CardDAV server. What was
added, deleted or changed on either side since the last sync goes to the
other; cards the book has no room for wait in the folder. The state of the
last sync is kept beside the database as .DATABASE.sync.

Status: 0 when both sides agree, 1 when something was reported, 2 for a
usage or file error.
)";

int usage(std::ostream& err, std::string_view problem) {
  say(err, problem);
  say(err, kSyncUsage);
  return kStatusUsageOrFile;
}

}  // namespace

int run_sync_command(std::span<const std::string_view> arguments, CommandStreams streams,
                     FileOperations& files) {
  std::vector<std::string_view> operands;
  bool options_done = false;
  for (const std::string_view argument : arguments) {
    if (!options_done && (argument == "--help" || argument == "-h")) {
      streams.out << kSyncHelp;
      streams.out.flush();
      return streams.out ? kStatusExact : kStatusUsageOrFile;
    }
    if (!options_done && argument == "--") {
      options_done = true;
    } else if (!options_done && argument.size() > 1 && argument.front() == '-') {
      return usage(streams.err, "unknown option " + std::string(argument));
    } else {
      operands.push_back(argument);
    }
  }
  if (operands.size() != 2) {
    return usage(streams.err, "sync takes a database file and a folder");
  }
  const SyncResult result = sync_book(files, operands[0], operands[1]);
  for (const SyncLine& line : result.lines) {
    say(streams, line.where, line.utf8);
  }
  switch (result.status) {
    case SyncStatus::agreed:
      return kStatusExact;
    case SyncStatus::reported:
      return kStatusReported;
    case SyncStatus::failed:
      break;
  }
  return kStatusUsageOrFile;
}

}  // namespace addressbook
