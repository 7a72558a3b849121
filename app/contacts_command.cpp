#include "app/contacts_command.h"

#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dbfile/database_table.h"
#include "dbfile/record_format.h"
#include "dbfile/save_file.h"
#include "exchange/code_page_text.h"
#include "exchange/contact_entry.h"
#include "exchange/csv_reader.h"
#include "exchange/csv_writer.h"
#include "exchange/vcard_reader.h"
#include "exchange/vcard_writer.h"
#include "model/entry_table.h"

namespace addressbook {

namespace {

constexpr std::string_view kExportUsage = "usage: addressbook export [--format vcard|csv] DATABASE";
constexpr std::string_view kImportUsage =
    "usage: addressbook import [--format vcard|csv] FILE... [--output DATABASE] [--append] "
    "[--lossy]";
constexpr std::size_t kReadBytes = std::size_t{64} * 1024;
// How much of a contact's name a report shows.
constexpr std::size_t kShownNameBytes = 60;

enum class Format { unset, vcard, csv };

struct ExportArguments {
  Format format = Format::vcard;
  std::string_view database;
};

struct ImportArguments {
  Format format = Format::unset;  // unset: by each file's name
  std::vector<std::string_view> files;
  std::string_view output;
  bool append = false;
  bool lossy = false;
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

std::optional<Format> format_named(std::string_view name) {
  if (name == "vcard") return Format::vcard;
  if (name == "csv") return Format::csv;
  return std::nullopt;
}

// "--format vcard|csv" at index into format, moving index past it; false for any other value.
bool take_format(std::span<const std::string_view> arguments, std::size_t& index, Format& format) {
  const std::optional<std::string_view> value = option_value(arguments, index, "--format");
  const std::optional<Format> named = value ? format_named(*value) : std::nullopt;
  if (named) format = *named;
  return named.has_value();
}

// One write per line: the error stream is unbuffered, and an import may report a million lines.
void say(std::ostream& err, std::string_view message) {
  std::string line = "addressbook: ";
  line.append(message);
  line.push_back('\n');
  err << line;
}

int usage(std::ostream& err, std::string_view problem, std::string_view usage_line) {
  say(err, problem);
  say(err, usage_line);
  return kStatusUsageOrFile;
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
    } else if (argument == "--lossy") {
      parsed.lossy = true;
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
  if (parsed.append && parsed.output.empty()) {
    usage(err, "--append adds to the database named by --output", kImportUsage);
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
  if (arguments.format == Format::csv) {
    streams.out << csv_header();
  }
  for (std::int16_t k = 0; k < table->add_count; ++k) {
    const auto row = static_cast<std::size_t>(k);
    const std::string_view name = table->name[row].view();
    const std::string_view address = table->add[row].view();
    streams.out << (arguments.format == Format::csv
                        ? csv_row_of_entry(name, address, table->phone[row])
                        : vcard_of_entry(name, address, table->phone[row]));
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

// A contact's name as a report shows it: control characters as '?', a long name cut short.
std::string shown_name(const Contact& contact) {
  if (contact.name.text.empty()) {
    return "(no name)";
  }
  std::string shown = "\"";
  std::string_view text = contact.name.text;
  std::size_t end = std::min(text.size(), kShownNameBytes);
  while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) {
    --end;
  }
  for (const char byte : text.substr(0, end)) {
    shown.push_back(static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F ? '?' : byte);
  }
  if (end < text.size() || contact.name.cut) shown.append("...");
  shown.push_back('"');
  return shown;
}

// The contacts of every file in turn, turned into the table's entries.
class Importer {
 public:
  Importer(const ImportArguments& arguments, CommandStreams streams)
      : arguments_(arguments), streams_(streams), table_(std::make_unique<EntryTable>()) {}

  // False on a file that cannot be read as contacts; that has been said.
  bool import_file(std::string_view file) {
    const Format format = arguments_.format != Format::unset                 ? arguments_.format
                          : file.ends_with(".csv") || file.ends_with(".CSV") ? Format::csv
                                                                             : Format::vcard;
    std::ifstream opened;
    std::istream* in = &streams_.in;
    const std::string name = file == "-" ? std::string("standard input") : std::string(file);
    if (file != "-") {
      std::error_code error;
      if (std::filesystem::is_directory(std::filesystem::path(file), error)) {
        say(streams_.err, name + ": is a folder, not a file of contacts");
        return false;
      }
      opened.open(std::string(file), std::ios::binary);
      if (!opened) {
        say(streams_.err, name + ": cannot open the file");
        return false;
      }
      in = &opened;
    }
    return format == Format::csv ? read_all<CsvReader>(*in, name)
                                 : read_all<VcardReader>(*in, name);
  }

  const EntryTable& table() const { return *table_; }
  bool reported() const { return reported_; }

 private:
  template <typename Reader>
  bool read_all(std::istream& in, const std::string& name) {
    Reader reader;
    std::vector<char> chunk(kReadBytes);
    bool good = true;
    while (good && in) {
      in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      const auto count = static_cast<std::size_t>(in.gcount());
      if (count == 0) break;
      good = reader.feed(std::string_view(chunk.data(), count));
      take_all(reader, name);
    }
    if (in.bad()) {
      say(streams_.err, name + ": a read failed");
      return false;
    }
    if (good) {
      good = reader.finish();
      take_all(reader, name);
    }
    if (!good) {
      const ReadFailure& failure = *reader.failure();
      say(streams_.err, name + ":" + std::to_string(failure.line) + ": " + failure.message);
      return false;
    }
    return true;
  }

  template <typename Reader>
  void take_all(Reader& reader, const std::string& name) {
    while (std::optional<Contact> contact = reader.take()) {
      store(*contact, name);
    }
  }

  void store(const Contact& contact, const std::string& file) {
    ContactEntry entry = entry_of_contact(contact);
    const bool full = table_->add_count == kMaxEntries;
    if (full) {
      entry.problems.push_back(EntryProblem::table_full);
    }
    const bool stored = !full && (entry.problems.empty() || arguments_.lossy);
    if (!entry.problems.empty()) {
      reported_ = true;
      std::string line =
          file + ":" + std::to_string(contact.line) + ": " + shown_name(contact) + ": ";
      for (std::size_t index = 0; index < entry.problems.size(); ++index) {
        if (index > 0) line.append("; ");
        line.append(describe(entry.problems[index], contact));
      }
      line.append(stored ? " (stored with what fits)" : " (left out)");
      say(streams_.err, line);
    }
    if (stored) {
      const auto row = static_cast<std::size_t>(table_->add_count);
      table_->name[row].assign(entry.name);
      table_->add[row].assign(entry.address);
      table_->phone[row] = entry.phone;
      ++table_->add_count;
    }
  }

  const ImportArguments& arguments_;
  CommandStreams streams_;
  std::unique_ptr<EntryTable> table_;
  bool reported_ = false;
};

int import_contacts(const ImportArguments& arguments, CommandStreams streams,
                    FileOperations& files) {
  Importer importer(arguments, streams);
  for (const std::string_view file : arguments.files) {
    // Nothing is written unless every file was read: a database of part of them is no answer.
    if (!importer.import_file(file)) {
      return kStatusUsageOrFile;
    }
  }
  const EntryTable& table = importer.table();
  if (arguments.output.empty()) {
    streams.out << records_of(table);
    streams.out.flush();
    if (!streams.out) {
      say(streams.err, "the database could not be written to standard output");
      return kStatusUsageOrFile;
    }
  } else {
    const SaveMode mode = arguments.append ? SaveMode::append : SaveMode::replace;
    const SaveOutcome outcome = save_database(files, table, arguments.output, mode);
    if (outcome != SaveOutcome::saved) {
      const char* why = outcome == SaveOutcome::not_opened
                            ? ": cannot open the database file; nothing was written"
                        : outcome == SaveOutcome::busy
                            ? ": another program is saving there; nothing was written"
                            : ": the database file could not be written; it is as it was";
      say(streams.err, std::string(arguments.output) + why);
      return kStatusUsageOrFile;
    }
  }
  return importer.reported() ? kStatusReported : kStatusExact;
}

}  // namespace

std::optional<int> run_contacts_command(std::span<const std::string_view> arguments,
                                        CommandStreams streams, FileOperations& files) {
  if (arguments.empty()) {
    return std::nullopt;
  }
  const std::span<const std::string_view> rest = arguments.subspan(1);
  if (arguments.front() == "export") {
    const std::optional<ExportArguments> parsed = export_arguments(rest, streams.err);
    return parsed ? export_contacts(*parsed, streams) : kStatusUsageOrFile;
  }
  if (arguments.front() == "import") {
    const std::optional<ImportArguments> parsed = import_arguments(rest, streams.err);
    return parsed ? import_contacts(*parsed, streams, files) : kStatusUsageOrFile;
  }
  return std::nullopt;
}

}  // namespace addressbook
