#pragma once

namespace addressbook {

// Thrown to end the program: by the exit dialog with its status, and by the console once the
// key source has no more keys. Only main and the scripted-session runner catch it, so every
// destructor on the way runs and the terminal is given back; at the end of input they decide
// how the program ends.
struct ProgramExit {
  int status = 0;            // the exit dialog's
  bool input_ended = false;  // the keys ran out before the exit dialog ended the program
};

}  // namespace addressbook
