#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace addressbook {

// What the words after the program's name ask for. A subcommand is one more action here and
// one more row in the parser's table.
enum class CommandLineAction {
  run,          // no words: the address book itself
  help,         // --help
  version,      // --version
  contacts,     // export, import or sync, with its own words as operands
  usage_error,  // anything else
};

struct CommandLine {
  CommandLineAction action = CommandLineAction::run;
  std::vector<std::string> operands;  // the words after a subcommand that takes them
  std::string problem;                // what was wrong, for a usage error
};

inline constexpr int kStatusUsageError = 2;

// The words after the program's name, as main receives them.
CommandLine parse_command_line(std::span<const std::string_view> arguments);

// "addressbook 1.1.0": the name and the version of this build.
std::string version_text();

// The short usage --help prints: what the program is, its keys, scripted use, the manual.
std::string usage_text();

// Answers a command line that does not run the address book: the exit status, after writing
// the answer to out (asked for) or err (a usage error). Nothing when the program is to run.
std::optional<int> answer_command_line(const CommandLine& command_line, std::ostream& out,
                                       std::ostream& err);

}  // namespace addressbook
