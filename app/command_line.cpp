#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <utility>

#ifndef ADDRESSBOOK_VERSION
#error "ADDRESSBOOK_VERSION comes from the build, the project's version"
#endif

namespace addressbook {

namespace {

constexpr std::string_view kExportUsage = "Usage: addressbook export [--format vcard|csv] DATABASE";
constexpr std::string_view kImportUsage =
    "Usage: addressbook import [--format vcard|csv] FILE... [--output DATABASE\n"
    "                          [--append|--replace]] [--exact|--lossy]";

constexpr std::string_view kSyncUsage =
    "Usage: addressbook sync [--allow-mass-removal] [--allow-mass-edit]\n"
    "                        [--book-wins] DATABASE FOLDER";

constexpr std::string_view kExportHelp = R"(
Writes the records of a database file, read as key 7 reads them, to standard
output in UTF-8: as vCard 4.0, one card per entry, each with a UID of its own
that stays the same from one export to the next; or as CSV with the header
name,address,phone.

Options:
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

Options:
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

constexpr std::string_view kSyncHelp = R"(
Makes the database file and FOLDER agree: a folder of vCard files, one .vcf
file a contact, as vdirsyncer keeps in step with a CardDAV server. What was
added, deleted or changed on either side since the last sync goes to the
other; cards the book has no room for wait in the folder. The state of the
last sync is kept beside the database as .DATABASE.sync; the cards and records
it removes, and each card as it was before it changes it, are kept for 30 days
in .DATABASE.removed beside it.

A contact changed on both sides is merged field by field; a field changed on
both keeps the card's value.

Options:
  --allow-mass-removal  go on when the sync would remove more than half of the
                        folder's cards or of the book's records (4 or more)
  --allow-mass-edit     go on when the sync would change more than half of the
                        folder's cards from the book (4 or more)
  --book-wins           a field changed on both sides keeps the book's value
  -h, --help            print this help and exit

Status: 0 when both sides agree, 1 when this sync found something that needs
you (a conflict, a contact stored with a loss, a card that cannot be read), 2
for a usage or file error.
)";

// Every help ends with where to say what went wrong.
constexpr std::string_view kReportBugs = "\nReport bugs to the project's issue tracker.\n";

// Ends a subcommand's options: every word behind it is a name, whatever it looks like.
constexpr std::string_view kEndOfOptions = "--";

using Words = std::span<const std::string_view>;

bool is_help(std::string_view word) {
  return word == "--help" || word == "-h";
}

bool starts_with_option(std::string_view argument, std::string_view name) {
  return argument == name ||
         (argument.size() > name.size() && argument.substr(0, name.size()) == name &&
          argument[name.size()] == '=');
}

// The value of an option given as "--name value" or "--name=value"; moves index past it.
std::optional<std::string_view> option_value(Words words, std::size_t& index,
                                             std::string_view name) {
  const std::string_view argument = words[index];
  if (argument == name) {
    if (index + 1 >= words.size()) return std::nullopt;
    return words[++index];
  }
  if (starts_with_option(argument, name)) return argument.substr(name.size() + 1);
  return std::nullopt;
}

// A word that is read as an option before "--"; "-" alone names standard input.
bool looks_like_option(std::string_view argument) {
  return argument.size() > 1 && argument.front() == '-';
}

// "--format vcard|csv" at index into format, moving index past it; false for any other value.
bool take_format(Words words, std::size_t& index, ContactFormat& format) {
  const std::optional<std::string_view> value = option_value(words, index, "--format");
  if (value == "vcard") {
    format = ContactFormat::vcard;
  } else if (value == "csv") {
    format = ContactFormat::csv;
  } else {
    return false;
  }
  return true;
}

// What a parser returns for words that are not its subcommand's, problem saying why.
std::nullopt_t refused(std::string& problem, std::string why) {
  problem = std::move(why);
  return std::nullopt;
}

// The two refusals every subcommand and the program itself share, in one wording each.
std::nullopt_t unknown_option(std::string& problem, std::string_view option) {
  return refused(problem, "unknown option '" + std::string(option) + "'");
}
std::nullopt_t extra_operand(std::string& problem, std::string_view operand) {
  return refused(problem, "extra operand '" + std::string(operand) + "'");
}

std::optional<SubcommandArguments> export_arguments(Words words, std::string& problem) {
  ExportArguments parsed;
  bool have_database = false;
  bool options_done = false;
  for (std::size_t index = 0; index < words.size(); ++index) {
    const std::string_view argument = words[index];
    if (options_done || !looks_like_option(argument)) {
      if (have_database) return extra_operand(problem, argument);
      parsed.database = argument;
      have_database = true;
    } else if (argument == kEndOfOptions) {
      options_done = true;
    } else if (starts_with_option(argument, "--format")) {
      if (!take_format(words, index, parsed.format)) {
        return refused(problem, "option '--format' takes vcard or csv");
      }
    } else {
      return unknown_option(problem, argument);
    }
  }
  if (!have_database) {
    return refused(problem, "export needs a database file");
  }
  return parsed;
}

std::optional<SubcommandArguments> import_arguments(Words words, std::string& problem) {
  ImportArguments parsed;
  bool lossy = false;
  bool options_done = false;
  for (std::size_t index = 0; index < words.size(); ++index) {
    const std::string_view argument = words[index];
    if (options_done || !looks_like_option(argument)) {
      parsed.files.push_back(argument);
    } else if (argument == kEndOfOptions) {
      options_done = true;
    } else if (starts_with_option(argument, "--format")) {
      if (!take_format(words, index, parsed.format)) {
        return refused(problem, "option '--format' takes vcard or csv");
      }
    } else if (starts_with_option(argument, "--output")) {
      const std::optional<std::string_view> value = option_value(words, index, "--output");
      if (!value || value->empty()) {
        return refused(problem, "option '--output' takes a database file");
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
    } else {
      return unknown_option(problem, argument);
    }
  }
  if (parsed.files.empty()) {
    return refused(problem, "import needs a file of contacts, or - for standard input");
  }
  if (std::count(parsed.files.begin(), parsed.files.end(), "-") > 1) {
    return refused(problem, "import reads standard input (-) only once");
  }
  if ((parsed.append || parsed.replace) && parsed.output.empty()) {
    return refused(problem, parsed.append
                                ? "option '--append' adds to the database that '--output' names"
                                : "option '--replace' writes the database that '--output' names");
  }
  if (parsed.append && parsed.replace) {
    return refused(problem, "options '--append' and '--replace' ask for opposite things");
  }
  if (parsed.exact && lossy) {
    return refused(problem, "options '--exact' and '--lossy' ask for opposite things");
  }
  return parsed;
}

// A database or a folder whose name begins with "-" comes behind "--".
std::optional<SubcommandArguments> sync_arguments(Words words, std::string& problem) {
  std::vector<std::string_view> operands;
  bool options_done = false;
  bool allow_mass_removal = false;
  bool allow_mass_edit = false;
  bool book_wins = false;
  for (const std::string_view argument : words) {
    if (options_done || !looks_like_option(argument)) {
      operands.push_back(argument);
    } else if (argument == kEndOfOptions) {
      options_done = true;
    } else if (argument == "--allow-mass-removal") {
      allow_mass_removal = true;
    } else if (argument == "--allow-mass-edit") {
      allow_mass_edit = true;
    } else if (argument == "--book-wins") {
      book_wins = true;
    } else {
      return unknown_option(problem, argument);
    }
  }
  if (operands.size() > 2) return extra_operand(problem, operands[2]);
  if (operands.size() < 2) {
    return refused(problem, "sync needs a database file and a folder");
  }
  return SyncArguments{operands[0], operands[1], allow_mass_removal, allow_mass_edit, book_wins};
}

// A word that names a subcommand, whose own words follow it.
struct Subcommand {
  std::string_view name;
  std::string_view usage;  // its help and every usage error of it begin with this
  std::string_view help;   // what --help prints behind the usage
  // The words behind the name; nothing, and problem said, when they are not the subcommand's.
  std::optional<SubcommandArguments> (*parse)(Words words, std::string& problem);
};

constexpr std::array kSubcommands = {
    Subcommand{"export", kExportUsage, kExportHelp, export_arguments},
    Subcommand{"import", kImportUsage, kImportHelp, import_arguments},
    Subcommand{"sync", kSyncUsage, kSyncHelp, sync_arguments},
};

const Subcommand* subcommand_named(std::string_view name) {
  const auto* found =
      std::find_if(kSubcommands.begin(), kSubcommands.end(),
                   [name](const Subcommand& subcommand) { return subcommand.name == name; });
  return found == kSubcommands.end() ? nullptr : found;
}

// The program's own words, each alone on the command line.
struct Option {
  std::string_view word;
  CommandLineAction action;
};

constexpr std::array kOptions = {
    Option{"--help", CommandLineAction::help},
    Option{"-h", CommandLineAction::help},
    Option{"--version", CommandLineAction::version},
};

CommandLine usage_error(std::string problem) {
  CommandLine command_line;
  command_line.action = CommandLineAction::usage_error;
  command_line.problem = std::move(problem);
  return command_line;
}

CommandLine parse_subcommand(const Subcommand& subcommand, Words words) {
  CommandLine command_line;
  command_line.subcommand = subcommand.name;
  // Help is given wherever it is asked for among the options, whatever the other words are.
  const auto options_end = std::find(words.begin(), words.end(), kEndOfOptions);
  if (std::any_of(words.begin(), options_end, is_help)) {
    command_line.action = CommandLineAction::help;
    return command_line;
  }
  std::optional<SubcommandArguments> parsed = subcommand.parse(words, command_line.problem);
  if (!parsed) {
    command_line.action = CommandLineAction::usage_error;
    return command_line;
  }
  command_line.action = CommandLineAction::subcommand;
  command_line.arguments = *std::move(parsed);
  return command_line;
}

// An answer that could not be written is a failure, as a subcommand's work would be.
int status_of_answer(std::ostream& out) {
  out.flush();
  return out ? 0 : kStatusUsageError;
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> arguments) {
  if (arguments.empty()) return CommandLine{};
  const std::string_view first = arguments.front();
  const Words rest = arguments.subspan(1);
  if (const Subcommand* subcommand = subcommand_named(first)) {
    return parse_subcommand(*subcommand, rest);
  }
  const auto* option = std::find_if(kOptions.begin(), kOptions.end(),
                                    [first](const Option& known) { return known.word == first; });
  std::string problem;
  if (option == kOptions.end()) {
    if (looks_like_option(first)) {
      unknown_option(problem, first);
    } else {
      refused(problem, "unknown subcommand '" + std::string(first) + "'");
    }
    return usage_error(std::move(problem));
  }
  if (!rest.empty()) {
    extra_operand(problem, rest.front());
    return usage_error(std::move(problem));
  }
  CommandLine command_line;
  command_line.action = option->action;
  return command_line;
}

void say(std::ostream& err, std::string_view message) {
  std::string line = "addressbook: ";
  line.append(message);
  line.push_back('\n');
  err << line;
}

std::string version_text() {
  return std::string("addressbook ") + ADDRESSBOOK_VERSION;
}

std::string version_answer() {
  return version_text() + R"(
Copyright (c) 2026 The addressbook developers
License MIT: its full text comes with the program, in its copyright file.
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law.
)";
}

std::string usage_text() {
  return R"(Usage: addressbook
       addressbook -h | --help | --version
       KEYS | addressbook
       addressbook export [--format vcard|csv] DATABASE
       addressbook import [--format vcard|csv] FILE... [--output DATABASE
                          [--append|--replace]] [--exact|--lossy]
       addressbook sync [--allow-mass-removal] [--allow-mass-edit]
                        [--book-wins] DATABASE FOLDER

A keyboard address book for an 80x25 colour text screen: up to 100 entries of
a name, an address and a phone number, loaded from and saved to database files.

Keys at the main menu:
  0  show the introduction         5  list all entries
  1  add entries                   6  sort the entries by name
  2  delete entries by name        7  load a database file
  3  find by phone number          8  leave: y saves first, x leaves without
  4  find by name                     saving, any other key goes back

Scripted use: when standard input is not a terminal, each byte of it is a key
and each line an answer; each screen goes to standard output as text. This
adds one entry and saves it to out.txt:
  printf '1Ann\nHill\n5551234\n\n\n8yout.txt\nw\n' | addressbook

Contacts: export writes a database file's records to standard output as vCard
or CSV; import reads vCard or CSV files of phones and mail programs into a
database file, saying on standard error what it could not store; sync makes a
database file and a folder of vCard files agree, one that vdirsyncer keeps in
step with a CardDAV server. Each answers --help with its options.

Options:
  -h, --help  print this help and exit
  --version   print the version and exit

The manual: man addressbook
)";
}

std::optional<int> answer_command_line(const CommandLine& command_line, std::ostream& out,
                                       std::ostream& err) {
  const Subcommand* subcommand = subcommand_named(command_line.subcommand);
  switch (command_line.action) {
    case CommandLineAction::run:
    case CommandLineAction::subcommand:
      return std::nullopt;
    case CommandLineAction::help:
      if (subcommand == nullptr) {
        out << usage_text();
      } else {
        out << subcommand->usage << '\n' << subcommand->help;
      }
      out << kReportBugs;
      return status_of_answer(out);
    case CommandLineAction::version:
      out << version_answer();
      return status_of_answer(out);
    case CommandLineAction::usage_error:
      say(err, command_line.problem);
      // One write, as say makes it: the error stream is unbuffered.
      err << (subcommand == nullptr
                  ? std::string("Try 'addressbook --help' for more information.\n")
                  : "Try 'addressbook " + std::string(subcommand->name) +
                        " --help' for more information.\n");
      return kStatusUsageError;
  }
  return kStatusUsageError;
}

}  // namespace addressbook
