#pragma once

#include <string>

namespace addressbook {

// Thrown to end the program: by the exit dialog with status 0, and at the end of input with
// a failure status and a message. Only main and the scripted-session runner catch it, so
// every destructor on the way runs and the terminal is given back.
struct ProgramExit {
  int status = 0;
  std::string message;
};

inline constexpr int kStatusEndOfInput = 1;

}  // namespace addressbook
