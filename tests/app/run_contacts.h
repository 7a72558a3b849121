#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/contacts_command.h"
#include "dbfile/posix_file_operations.h"

namespace addressbook::testing {

struct Outcome {
  std::optional<int> status;
  std::string out;
  std::string err;
};

// The subcommand of words, with input as standard input and the report in code_set.
inline Outcome run(const std::vector<std::string>& words, const std::string& input = {},
                   std::string_view code_set = "UTF-8") {
  const std::vector<std::string_view> arguments(words.begin(), words.end());
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  PosixFileOperations files;
  Outcome outcome;
  outcome.status = run_contacts_command(arguments, {in, out, err, code_set}, files);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

}  // namespace addressbook::testing
