#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace addressbook {

enum class ContactFormat { unset, vcard, csv };

// What "export [--format vcard|csv] DATABASE" asks for.
struct ExportArguments {
  ContactFormat format = ContactFormat::vcard;
  std::string_view database;
};

// What "import [--format vcard|csv] FILE... [--output DATABASE [--append|--replace]]
// [--exact|--lossy]" asks for.
struct ImportArguments {
  ContactFormat format = ContactFormat::unset;  // unset: by each file's name
  std::vector<std::string_view> files;          // "-" for standard input
  std::string_view output;                      // empty: standard output
  bool append = false;   // behind the records the output holds, up to the table's size
  bool replace = false;  // the output written afresh, whatever it held
  bool exact = false;    // contacts that cannot be stored exactly are left out
};

// What "sync DATABASE FOLDER" asks for.
struct SyncArguments {
  std::string_view database;
  std::string_view folder;
  bool allow_mass_removal = false;  // --allow-mass-removal
  bool allow_mass_edit = false;     // --allow-mass-edit
  bool book_wins = false;           // a field changed on both sides keeps the book's value
};

// A subcommand's options, which tell which subcommand it is. A subcommand is one type here,
// one row in the parser's table and one way to run it.
using SubcommandArguments = std::variant<ExportArguments, ImportArguments, SyncArguments>;

// What the words after the program's name ask for.
enum class CommandLineAction {
  run,          // no words: the address book itself
  help,         // --help or -h: the program's usage, or the subcommand's
  version,      // --version
  subcommand,   // a subcommand, its options read
  usage_error,  // anything else: the reason, and the program's help or the subcommand's
};

struct CommandLine {
  CommandLineAction action = CommandLineAction::run;
  std::string_view subcommand;    // the subcommand's name, when the words begin with one
  SubcommandArguments arguments;  // what the subcommand is to do, for subcommand
  std::string problem;            // what was wrong, for a usage error
};

inline constexpr int kStatusUsageError = 2;

// One line on the error stream: "addressbook: " and the message. One write per line: the error
// stream is unbuffered, and an import may report a million lines.
void say(std::ostream& err, std::string_view message);

// The words after the program's name, as main receives them. The result refers to them.
CommandLine parse_command_line(std::span<const std::string_view> arguments);

// "addressbook 1.2.0": the name and the version of this build.
std::string version_text();

// What --version prints: the version, then the copyright and the licence lines.
std::string version_answer();

// The short usage --help prints: what the program is, its keys, scripted use, the manual.
std::string usage_text();

// Answers a command line that neither runs the address book nor a subcommand: the exit
// status, after writing the answer to out (asked for) or err (a usage error: the reason, then
// where the help is, the subcommand's for a subcommand). Nothing when the program or a
// subcommand is to run.
std::optional<int> answer_command_line(const CommandLine& command_line, std::ostream& out,
                                       std::ostream& err);

}  // namespace addressbook
