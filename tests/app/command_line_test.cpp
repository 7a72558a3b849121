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
  EXPECT_EQ(out.str().rfind("usage: addressbook export [--format vcard|csv] DATABASE\n", 0), 0U);
  EXPECT_EQ(err.str(), "");

  out.str("");
  EXPECT_EQ(answer_command_line(parse({"export", "a.txt", "b.txt"}), out, err), 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(),
            "addressbook: export reads one database\n"
            "addressbook: usage: addressbook export [--format vcard|csv] DATABASE\n");
}

TEST(CommandLine, AUsageErrorNamesTheWordAtFault) {
  EXPECT_EQ(parse({"-x"}).problem, "unknown argument '-x'");
  EXPECT_EQ(parse({"--help", "me"}).problem,
            "--help takes no further argument, but 'me' follows it");
  EXPECT_EQ(parse({"-h", "me"}).problem, "-h takes no further argument, but 'me' follows it");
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
    EXPECT_EQ(help.out, usage_text()) << word;
    EXPECT_EQ(help.err, "") << word;
  }

  const Answer version = answer({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, version_text() + "\n");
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

TEST(CommandLine, AnyOtherArgumentGetsTheUsageOnStandardErrorWithStatusTwo) {
  const Answer wrong = answer({"--frobnicate"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.out, "");
  EXPECT_EQ(wrong.err, "addressbook: unknown argument '--frobnicate'\n\n" + usage_text());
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

TEST(CommandLine, UsageTellsWhatTheProgramIsItsKeysScriptedUseAndTheManual) {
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
