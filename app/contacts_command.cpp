#include "app/contacts_command.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/contact_import.h"
#include "app/sync_command.h"
#include "dbfile/database_table.h"
#include "exchange/csv_writer.h"
#include "exchange/entry_uid.h"
#include "exchange/locale_text.h"
#include "exchange/vcard_writer.h"
#include "model/entry_table.h"

namespace addressbook {

namespace {

constexpr std::string_view kExportUsage = "usage: addressbook export [--format vcard|csv] DATABASE";
constexpr std::string_view kImportUsage =
    "usage: addressbook import [--format vcard|csv] FILE... [--output DATABASE\n"
    "                          [--append|--replace]] [--exact|--lossy]";

constexpr std::string_view kExportHelp = R"(
Writes the records of a database file, read as key 7 reads them, to standard
output in UTF-8: as vCard 4.0, one card per entry, each with a UID of its own
that stays the same from one export to the next; or as CSV with the header
name,address,phone.

  --format vcard|csv  what to write (vcard unless told)
  -h, --help          print this help and exit
)";

constexpr std::string_view kImportHelp = R"(
Reads contacts from vCard files (2.1, 3.0, 4.0) or CSV files (this program's
own, Google's, Outlook's, Thunderbird's), - for standard input, and writes them
as database records: into DATABASE with --output, else to standard output.
Each contact is stored with what fits; every loss is reported on standard
error, and one line at the end counts the contacts stored exactly, stored with
losses and left out. Nothing is written unless every file was read and some
contact was stored.

  --format vcard|csv  how to read every FILE (by default a name ending in .csv
                      is CSV, any other a vCard file)
  --output DATABASE   write into DATABASE; one that holds anything is written
                      only with --append or --replace
  --append            add the contacts behind its records, up to 100 in all
  --replace           write it afresh with the contacts alone
  --exact             leave out every contact that cannot be stored exactly
  --lossy             store each contact with what fits (as without --exact)
  -h, --help          print this help and exit
)";

struct ExportArguments {
  ContactFormat format = ContactFormat::vcard;
  std::string_view database;
};

// The value of an option given as "--name value" or "--name=value"; moves index past it.
std::optional<std::string_view> option_value(std::span<const std::string_view> arguments,
                                             std::size_t& index, std::string_view name) {
  const std::string_view argument = arguments[index];
  if (argument == name) {
    if (index + 1 >= arguments.size()) return std::nullopt;
    return arguments[++index];
  }
  if (argument.size() > name.size() && argument.substr(0, name.size()) == name &&
      argument[name.size()] == '=') {
    return argument.substr(name.size() + 1);
  }
  return std::nullopt;
}

bool starts_with_option(std::string_view argument, std::string_view name) {
  return argument == name ||
         (argument.size() > name.size() && argument.substr(0, name.size()) == name &&
          argument[name.size()] == '=');
}

std::optional<ContactFormat> format_named(std::string_view name) {
  if (name == "vcard") return ContactFormat::vcard;
  if (name == "csv") return ContactFormat::csv;
  return std::nullopt;
}

// "--format vcard|csv" at index into format, moving index past it; false for any other value.
bool take_format(std::span<const std::string_view> arguments, std::size_t& index,
                 ContactFormat& format) {
  const std::optional<std::string_view> value = option_value(arguments, index, "--format");
  const std::optional<ContactFormat> named = value ? format_named(*value) : std::nullopt;
  if (named) format = *named;
  return named.has_value();
}

int usage(std::ostream& err, std::string_view problem, std::string_view usage_line) {
  say(err, problem);
  say(err, usage_line);
  return kStatusUsageOrFile;
}

bool asks_for_help(std::span<const std::string_view> arguments) {
  return std::any_of(arguments.begin(), arguments.end(), [](std::string_view argument) {
    return argument == "--help" || argument == "-h";
  });
}

int help(std::ostream& out, std::string_view usage_line, std::string_view text) {
  out << usage_line << '\n' << text;
  out.flush();
  return kStatusExact;
}

std::optional<ExportArguments> export_arguments(std::span<const std::string_view> arguments,
                                                std::ostream& err) {
  ExportArguments parsed;
  bool have_database = false;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string_view argument = arguments[index];
    if (starts_with_option(argument, "--format")) {
      if (!take_format(arguments, index, parsed.format)) {
        usage(err, "--format takes vcard or csv", kExportUsage);
        return std::nullopt;
      }
    } else if (argument.size() > 1 && argument.front() == '-') {
      usage(err, "unknown option " + std::string(argument), kExportUsage);
      return std::nullopt;
    } else if (have_database) {
      usage(err, "export reads one database", kExportUsage);
      return std::nullopt;
    } else {
      parsed.database = argument;
      have_database = true;
    }
  }
  if (!have_database) {
    usage(err, "export needs a database file", kExportUsage);
    return std::nullopt;
  }
  return parsed;
}

std::optional<ImportArguments> import_arguments(std::span<const std::string_view> arguments,
                                                std::ostream& err) {
  ImportArguments parsed;
  bool lossy = false;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string_view argument = arguments[index];
    if (starts_with_option(argument, "--format")) {
      if (!take_format(arguments, index, parsed.format)) {
        usage(err, "--format takes vcard or csv", kImportUsage);
        return std::nullopt;
      }
    } else if (starts_with_option(argument, "--output")) {
      const std::optional<std::string_view> value = option_value(arguments, index, "--output");
      if (!value || value->empty()) {
        usage(err, "--output takes a database file", kImportUsage);
        return std::nullopt;
      }
      parsed.output = *value;
    } else if (argument == "--append") {
      parsed.append = true;
    } else if (argument == "--replace") {
      parsed.replace = true;
    } else if (argument == "--exact") {
      parsed.exact = true;
    } else if (argument == "--lossy") {
      lossy = true;
    } else if (argument.size() > 1 && argument.front() == '-') {
      usage(err, "unknown option " + std::string(argument), kImportUsage);
      return std::nullopt;
    } else {
      parsed.files.push_back(argument);
    }
  }
  if (parsed.files.empty()) {
    usage(err, "import needs a file of contacts, or - for standard input", kImportUsage);
    return std::nullopt;
  }
  if ((parsed.append || parsed.replace) && parsed.output.empty()) {
    usage(err,
          std::string(parsed.append ? "--append adds to" : "--replace writes") +
              " the database named by --output",
          kImportUsage);
    return std::nullopt;
  }
  if (parsed.append && parsed.replace) {
    usage(err, "--append and --replace ask for opposite things", kImportUsage);
    return std::nullopt;
  }
  if (parsed.exact && lossy) {
    usage(err, "--exact and --lossy ask for opposite things", kImportUsage);
    return std::nullopt;
  }
  return parsed;
}

int export_contacts(const ExportArguments& arguments, CommandStreams streams) {
  auto table = std::make_unique<EntryTable>();
  const TableLoad load = load_table(arguments.database, *table);
  const std::string database(arguments.database);
  if (!load.opened) {
    say(streams.err, database + ": cannot open the database file");
    return kStatusUsageOrFile;
  }
  if (load.read_failed) {
    say(streams.err, database + ": the database file could not be read");
    return kStatusUsageOrFile;
  }
  if (arguments.format == ContactFormat::csv) {
    streams.out << csv_header();
  }
  const std::vector<std::string> uids = entry_uids(*table);
  for (std::int16_t k = 0; k < table->add_count; ++k) {
    const auto row = static_cast<std::size_t>(k);
    const std::string_view name = table->name[row].view();
    const std::string_view address = table->add[row].view();
    streams.out << (arguments.format == ContactFormat::csv
                        ? csv_row_of_entry(name, address, table->phone[row])
                        : vcard_of_entry(name, address, table->phone[row],
                                         "urn:uuid:" + uids[row]));
  }
  streams.out.flush();
  if (!streams.out) {
    say(streams.err, "the export could not be written to standard output");
    return kStatusUsageOrFile;
  }
  int status = kStatusExact;
  if (load.invalid_record != 0) {
    say(streams.err, database + ": record " + std::to_string(load.invalid_record) +
                         " has a field longer than its limit; it and the records behind it are "
                         "not exported");
    status = kStatusReported;
  }
  if (load.more_than_capacity) {
    say(streams.err,
        database + ": only the first " + std::to_string(kMaxEntries) + " records are exported");
    status = kStatusReported;
  }
  return status;
}

}  // namespace

void say(std::ostream& err, std::string_view message) {
  std::string line = "addressbook: ";
  line.append(message);
  line.push_back('\n');
  err << line;
}

void say(const CommandStreams& streams, std::string_view where, std::string_view utf8) {
  std::string line(where);
  line.append(text_in_code_set(utf8, streams.code_set));
  say(streams.err, line);
}

std::optional<int> run_contacts_command(std::span<const std::string_view> arguments,
                                        CommandStreams streams, FileOperations& files) {
  if (arguments.empty()) {
    return std::nullopt;
  }
  const std::span<const std::string_view> rest = arguments.subspan(1);
  if (arguments.front() == "export") {
    if (asks_for_help(rest)) return help(streams.out, kExportUsage, kExportHelp);
    const std::optional<ExportArguments> parsed = export_arguments(rest, streams.err);
    return parsed ? export_contacts(*parsed, streams) : kStatusUsageOrFile;
  }
  if (arguments.front() == "import") {
    if (asks_for_help(rest)) return help(streams.out, kImportUsage, kImportHelp);
    const std::optional<ImportArguments> parsed = import_arguments(rest, streams.err);
    return parsed ? import_contacts(*parsed, streams, files) : kStatusUsageOrFile;
  }
  if (arguments.front() == "sync") {
    return run_sync_command(rest, streams, files);
  }
  return std::nullopt;
}

}  // namespace addressbook
