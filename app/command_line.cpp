#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <utility>

#ifndef ADDRESSBOOK_VERSION
#error "ADDRESSBOOK_VERSION comes from the build, the project's version"
#endif

namespace addressbook {

namespace {

struct Word {
  std::string_view text;
  CommandLineAction action;
  bool takes_operands;  // a subcommand's own words follow it
};

constexpr std::array kWords = {
    Word{"--help", CommandLineAction::help, false},
    Word{"--version", CommandLineAction::version, false},
    Word{"export", CommandLineAction::contacts, true},
    Word{"import", CommandLineAction::contacts, true},
    Word{"sync", CommandLineAction::contacts, true},
};

CommandLine usage_error(std::string problem) {
  CommandLine command_line;
  command_line.action = CommandLineAction::usage_error;
  command_line.problem = std::move(problem);
  return command_line;
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> arguments) {
  if (arguments.empty()) return CommandLine{};
  const std::string_view first = arguments.front();
  const auto* word = std::find_if(kWords.begin(), kWords.end(), [first](const Word& candidate) {
    return candidate.text == first;
  });
  if (word == kWords.end()) {
    return usage_error("unknown argument '" + std::string(first) + "'");
  }
  const auto rest = arguments.subspan(1);
  if (!word->takes_operands && !rest.empty()) {
    return usage_error(std::string(first) + " takes no further argument, but '" +
                       std::string(rest.front()) + "' follows it");
  }
  CommandLine command_line;
  command_line.action = word->action;
  command_line.operands.assign(rest.begin(), rest.end());
  return command_line;
}

std::string version_text() {
  return std::string("addressbook ") + ADDRESSBOOK_VERSION;
}

std::string usage_text() {
  return R"(Usage: addressbook
       addressbook --help | --version
       KEYS | addressbook
       addressbook export [--format vcard|csv] DATABASE
       addressbook import [--format vcard|csv] FILE... [--output DATABASE
                          [--append|--replace]] [--exact|--lossy]
       addressbook sync DATABASE FOLDER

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
  --help     print this help and exit
  --version  print the version and exit

The manual: man addressbook
)";
}

std::optional<int> answer_command_line(const CommandLine& command_line, std::ostream& out,
                                       std::ostream& err) {
  switch (command_line.action) {
    case CommandLineAction::run:
    case CommandLineAction::contacts:
      return std::nullopt;
    case CommandLineAction::help:
      out << usage_text();
      return 0;
    case CommandLineAction::version:
      out << version_text() << '\n';
      return 0;
    case CommandLineAction::usage_error:
      err << "addressbook: " << command_line.problem << "\n\n" << usage_text();
      return kStatusUsageError;
  }
  return kStatusUsageError;
}

}  // namespace addressbook
