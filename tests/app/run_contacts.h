#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/subcommand.h"
#include "files/posix_file_operations.h"

namespace addressbook::testing {

struct Outcome {
  std::optional<int> status;
  std::string out;
  std::string err;
};

// The subcommand the words begin with, as the program runs it, its saves through files, with
// input as standard input and the report in code_set; no status when they begin with none.
inline Outcome run_with(FileOperations& files, const std::vector<std::string>& words,
                        const std::string& input = {}, std::string_view code_set = "UTF-8") {
  const std::vector<std::string_view> arguments(words.begin(), words.end());
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  Outcome outcome;
  const CommandLine command_line = parse_command_line(arguments);
  if (!command_line.subcommand.empty()) {
    outcome.status = answer_command_line(command_line, out, err);
    if (!outcome.status) {
      outcome.status = run_subcommand(command_line.arguments, {in, out, err, code_set}, files);
    }
  }
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

inline Outcome run(const std::vector<std::string>& words, const std::string& input = {},
                   std::string_view code_set = "UTF-8") {
  PosixFileOperations files;
  return run_with(files, words, input, code_set);
}

}  // namespace addressbook::testing
