#pragma once

#include <signal.h>

namespace addressbook {

// Holds every signal that could end the program, from construction until destruction, so
// writing that must not stop half-way is never cut off between its steps; held signals act as
// soon as it is over. Faults the program itself raises cannot wait and are left alone. Holds
// nest: an inner one gives back what the outer one holds.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t before_{};
};

}  // namespace addressbook
