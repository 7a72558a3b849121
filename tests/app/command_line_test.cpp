#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace addressbook {
namespace {

CommandLine parse(const std::vector<std::string_view>& arguments) {
  return parse_command_line(arguments);
}

TEST(CommandLine, EachWordAsksForItsAction) {
  struct Case {
    std::vector<std::string_view> arguments;
    CommandLineAction action;
  };
  const std::vector<Case> cases = {
      {{}, CommandLineAction::run},
      {{"--help"}, CommandLineAction::help},
      {{"-h"}, CommandLineAction::help},
      {{"--version"}, CommandLineAction::version},
      // Only the exact words count: no other short forms, abbreviations, values or other case.
      {{"-v"}, CommandLineAction::usage_error},
      {{"help"}, CommandLineAction::usage_error},
      {{"--HELP"}, CommandLineAction::usage_error},
      {{"--vers"}, CommandLineAction::usage_error},
      {{"--help=1"}, CommandLineAction::usage_error},
      {{"--"}, CommandLineAction::usage_error},
      {{""}, CommandLineAction::usage_error},
      {{"people.txt"}, CommandLineAction::usage_error},
      // An option takes nothing after it.
      {{"--help", "--version"}, CommandLineAction::usage_error},
      {{"--version", "x"}, CommandLineAction::usage_error},
      {{"-h", "x"}, CommandLineAction::usage_error},
      {{"x", "--help"}, CommandLineAction::usage_error},
  };
  for (const Case& c : cases) {
    const CommandLine command_line = parse(c.arguments);
    std::string shown;
    for (std::string_view argument : c.arguments) shown += "'" + std::string(argument) + "' ";
    EXPECT_EQ(command_line.action, c.action) << shown;
    EXPECT_TRUE(command_line.subcommand.empty()) << shown;
    EXPECT_EQ(command_line.problem.empty(), c.action != CommandLineAction::usage_error) << shown;
  }
}

TEST(CommandLine, ExportImportAndSyncReadTheirOwnWordsForTheirCommand) {
  struct Case {
    std::string_view word;
    std::vector<std::string_view> words;  // enough for the subcommand to run
  };
  const Case cases[] = {{"export", {"export", "--format", "csv", "book.txt"}},
                        {"import", {"import", "--format", "csv", "book.txt"}},
                        {"sync", {"sync", "book.txt", "cards"}}};
  for (const Case& c : cases) {
    const CommandLine bare = parse({c.word});
    EXPECT_EQ(bare.action, CommandLineAction::usage_error) << c.word;
    EXPECT_EQ(bare.subcommand, c.word);
    const CommandLine with_words = parse(c.words);
    EXPECT_EQ(with_words.action, CommandLineAction::subcommand) << c.word;
    EXPECT_EQ(with_words.subcommand, c.word);
    // The command does the work; the program's own answer stays out of its way.
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(answer_command_line(with_words, out, err), std::nullopt) << c.word;
    EXPECT_EQ(out.str() + err.str(), "") << c.word;
  }
  const CommandLine export_words = parse({"export", "--format=csv", "book.txt"});
  const auto* exported = std::get_if<ExportArguments>(&export_words.arguments);
  ASSERT_NE(exported, nullptr);
  EXPECT_EQ(exported->format, ContactFormat::csv);
  EXPECT_EQ(exported->database, "book.txt");

  const CommandLine import_words =
      parse({"import", "a.vcf", "-", "--output", "book.txt", "--append", "--exact"});
  const auto* imported = std::get_if<ImportArguments>(&import_words.arguments);
  ASSERT_NE(imported, nullptr);
  EXPECT_EQ(imported->format, ContactFormat::unset);
  EXPECT_EQ(imported->files, (std::vector<std::string_view>{"a.vcf", "-"}));
  EXPECT_EQ(imported->output, "book.txt");
  EXPECT_TRUE(imported->append && imported->exact && !imported->replace);

  // Behind "--" a word that looks like an option is a name, in every subcommand.
  const CommandLine sync_words = parse({"sync", "--", "-book.txt", "-h"});
  const auto* synced = std::get_if<SyncArguments>(&sync_words.arguments);
  ASSERT_NE(synced, nullptr);
  EXPECT_EQ(synced->database, "-book.txt");
  EXPECT_EQ(synced->folder, "-h");
  const CommandLine export_dashed = parse({"export", "--format", "csv", "--", "--book.txt"});
  const auto* exported_dashed = std::get_if<ExportArguments>(&export_dashed.arguments);
  ASSERT_NE(exported_dashed, nullptr);
  EXPECT_EQ(exported_dashed->database, "--book.txt");
  EXPECT_EQ(parse({"export", "--", "a.txt", "b.txt"}).action, CommandLineAction::usage_error);
  const CommandLine import_dashed = parse({"import", "a.vcf", "--", "--exact", "-h"});
  const auto* imported_dashed = std::get_if<ImportArguments>(&import_dashed.arguments);
  ASSERT_NE(imported_dashed, nullptr);
  EXPECT_EQ(imported_dashed->files, (std::vector<std::string_view>{"a.vcf", "--exact", "-h"}));
  EXPECT_FALSE(imported_dashed->exact);

  EXPECT_EQ(parse({"Export"}).action, CommandLineAction::usage_error);
}

TEST(CommandLine, ASubcommandsHelpAndUsageErrorsAreItsOwn) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(answer_command_line(parse({"export", "-h"}), out, err), 0);
  EXPECT_EQ(out.str().rfind("Usage: addressbook export [--format vcard|csv] DATABASE\n", 0), 0U);
  EXPECT_EQ(err.str(), "");

  out.str("");
  EXPECT_EQ(answer_command_line(parse({"export", "a.txt", "b.txt"}), out, err), 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(),
            "addressbook: extra operand 'b.txt'\n"
            "Try 'addressbook export --help' for more information.\n");
}

// One wording for each refusal, whichever part of the command line makes it.
TEST(CommandLine, AUsageErrorNamesTheWordAtFault) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string_view problem;
  };
  const std::vector<Case> cases = {
      {{"-x"}, "unknown option '-x'"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"export", "--bogus", "a.txt"}, "unknown option '--bogus'"},
      {{"import", "--bogus", "a.vcf"}, "unknown option '--bogus'"},
      {{"sync", "--bogus", "a.txt", "cards"}, "unknown option '--bogus'"},
      {{"people.txt"}, "unknown subcommand 'people.txt'"},
      {{"--help", "me"}, "extra operand 'me'"},
      {{"-h", "me"}, "extra operand 'me'"},
      {{"--version", "me"}, "extra operand 'me'"},
      {{"export", "a.txt", "me"}, "extra operand 'me'"},
      {{"sync", "a.txt", "cards", "me"}, "extra operand 'me'"},
      {{"export", "--format", "xml", "a.txt"}, "option '--format' takes vcard or csv"},
      {{"import", "--format=json", "a.vcf"}, "option '--format' takes vcard or csv"},
      {{"import", "a.vcf", "--output"}, "option '--output' takes a database file"},
      {{"import", "a.vcf", "--append"},
       "option '--append' adds to the database that '--output' names"},
      {{"import", "a.vcf", "--output=b.txt", "--append", "--replace"},
       "options '--append' and '--replace' ask for opposite things"},
      {{"export"}, "export needs a database file"},
      {{"sync", "a.txt"}, "sync needs a database file and a folder"},
  };
  for (const Case& c : cases) {
    const CommandLine command_line = parse(c.arguments);
    EXPECT_EQ(command_line.action, CommandLineAction::usage_error) << c.problem;
    EXPECT_EQ(command_line.problem, c.problem);
  }
}

struct Answer {
  std::optional<int> status;
  std::string out;
  std::string err;
};

Answer answer(const std::vector<std::string_view>& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const std::optional<int> status = answer_command_line(parse(arguments), out, err);
  return {status, out.str(), err.str()};
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
  for (const std::string_view word : {"--help", "-h"}) {
    const Answer help = answer({word});
    EXPECT_EQ(help.status, 0) << word;
    EXPECT_EQ(help.out, usage_text() + "\nReport bugs to the project's issue tracker.\n") << word;
    EXPECT_EQ(help.err, "") << word;
  }

  const Answer version = answer({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, version_answer());
  EXPECT_EQ(version.out.rfind(version_text() + "\nCopyright (c) ", 0), 0U) << version.out;
  EXPECT_NE(version.out.find("License MIT"), std::string::npos) << version.out;
  EXPECT_NE(version.out.find("NO WARRANTY"), std::string::npos) << version.out;
  EXPECT_EQ(version.err, "");
}

TEST(CommandLine, AnAnswerThatCannotBeWrittenIsAFailure) {
  const std::vector<std::vector<std::string_view>> cases = {
      {"--help"}, {"-h"}, {"--version"}, {"import", "--help"}, {"sync", "-h"}};
  for (const auto& words : cases) {
    std::ostream unwritable(nullptr);
    std::ostringstream err;
    EXPECT_EQ(answer_command_line(parse(words), unwritable, err), 2) << words[0];
  }
}

TEST(CommandLine, AnyOtherArgumentGetsTheReasonTheHelpHintAndStatusTwo) {
  const Answer wrong = answer({"--frobnicate"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.out, "");
  EXPECT_EQ(wrong.err,
            "addressbook: unknown option '--frobnicate'\n"
            "Try 'addressbook --help' for more information.\n");
  for (const std::string_view subcommand : {"export", "import", "sync"}) {
    const Answer refused = answer({subcommand, "--frobnicate"});
    EXPECT_EQ(refused.status, 2) << subcommand;
    EXPECT_EQ(refused.out, "") << subcommand;
    EXPECT_EQ(refused.err, "addressbook: unknown option '--frobnicate'\nTry 'addressbook " +
                               std::string(subcommand) + " --help' for more information.\n");
  }
}

// Every help says how it is used, lists its options, and says where to report bugs, in lines
// that fit 80 columns; a usage's continuation lines stand under its first word after the name.
TEST(CommandLine, EveryHelpListsItsOptionsAndWhereToReportBugs) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::vector<std::string_view> options;
  };
  const std::vector<Case> cases = {
      {{"--help"}, {"-h, --help", "--version"}},
      {{"export", "--help"}, {"--format vcard|csv", "-h, --help"}},
      {{"import", "--help"},
       {"--format vcard|csv", "--output DATABASE", "--append", "--replace", "--exact", "--lossy",
        "-h, --help"}},
      {{"sync", "--help"}, {"-h, --help"}},
  };
  for (const Case& c : cases) {
    const Answer help = answer(c.arguments);
    const std::string shown(c.arguments.front());
    EXPECT_EQ(help.status, 0) << shown;
    EXPECT_EQ(help.out.rfind("Usage: addressbook", 0), 0U) << help.out;
    const std::size_t options = help.out.find("\nOptions:\n");
    ASSERT_NE(options, std::string::npos) << help.out;
    for (const std::string_view option : c.options) {
      EXPECT_NE(help.out.find("\n  " + std::string(option) + "  ", options), std::string::npos)
          << shown << ": " << option;
    }
    EXPECT_TRUE(help.out.ends_with("\nReport bugs to the project's issue tracker.\n")) << shown;
    std::istringstream lines(help.out);
    bool in_usage = true;  // the usage is the first paragraph
    std::size_t continued_at = std::string::npos;
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(line.size(), 80U) << line;
      in_usage = in_usage && !line.empty();
      const std::size_t text = line.find_first_not_of(' ');
      if (!in_usage) continue;
      if (text <= 7) {
        const std::size_t name = line.find("addressbook ");
        continued_at = name == std::string::npos ? name : line.find(' ', name + 12) + 1;
      } else {
        EXPECT_EQ(text, continued_at) << shown << ": " << line;
      }
    }
  }
}

TEST(CommandLine, NoArgumentsRunTheProgramAndSayNothing) {
  const Answer none = answer({});
  EXPECT_FALSE(none.status.has_value());
  EXPECT_EQ(none.out + none.err, "");
}

TEST(CommandLine, VersionIsTheProgramNameAndThreeNumbers) {
  const std::string text = version_text();
  ASSERT_EQ(text.rfind("addressbook ", 0), 0U) << text;
  std::istringstream numbers(text.substr(12));
  int major = -1;
  int minor = -1;
  int patch = -1;
  char dot1 = 0;
  char dot2 = 0;
  numbers >> major >> dot1 >> minor >> dot2 >> patch;
  EXPECT_TRUE(numbers.eof() && !numbers.fail()) << text;
  EXPECT_EQ(dot1, '.');
  EXPECT_EQ(dot2, '.');
  EXPECT_EQ(major, 1) << text;
}

TEST(CommandLine, UsageNamesTheProgramItsKeysScriptedUseAndTheManual) {
  const std::string usage = usage_text();
  for (const char* expected : {"Usage: addressbook", "--help", "--version", "address book",
                               "Scripted use", "| addressbook", "man addressbook"}) {
    EXPECT_NE(usage.find(expected), std::string::npos) << expected;
  }
  for (char key = '0'; key <= '8'; ++key) {
    EXPECT_NE(usage.find(std::string("  ") + key + "  "), std::string::npos) << key;
  }
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80U) << line;
  }
  EXPECT_EQ(usage.back(), '\n');
}

}  // namespace
}  // namespace addressbook
