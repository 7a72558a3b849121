#include "app/subcommand.h"

#include <cstring>
#include <string>
#include <variant>

#include "app/contact_export.h"
#include "app/contact_import.h"
#include "app/sync_command.h"
#include "text/code_set.h"

namespace addressbook {

namespace {

// Each subcommand's options to its work.
struct Runner {
  CommandStreams streams;
  FileOperations& files;

  int operator()(const ExportArguments& arguments) const {
    return export_contacts(arguments, streams);
  }
  int operator()(const ImportArguments& arguments) const {
    return import_contacts(arguments, streams, files);
  }
  int operator()(const SyncArguments& arguments) const {
    return sync_contacts(arguments, streams, files);
  }
};

}  // namespace

void say(const CommandStreams& streams, std::string_view where, std::string_view utf8) {
  std::string line(where);
  line.append(text_in_code_set(utf8, streams.code_set));
  say(streams.err, line);
}

std::string read_failure(const CommandStreams& streams) {
  if (streams.in_error != nullptr && *streams.in_error != 0)
    return std::strerror(*streams.in_error);
  return {};
}

std::string write_failure(const CommandStreams& streams) {
  if (streams.out_error != nullptr && *streams.out_error != 0) {
    return std::strerror(*streams.out_error);
  }
  return "the write failed";
}

int run_subcommand(const SubcommandArguments& arguments, CommandStreams streams,
                   FileOperations& files) {
  return std::visit(Runner{streams, files}, arguments);
}

}  // namespace addressbook
