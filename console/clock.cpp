#include "console/clock.h"

#include <thread>

namespace addressbook {

Milliseconds SteadyClock::now() const {
  return std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now() - start_);
}

void SteadyClock::sleep_until(Milliseconds deadline) {
  std::this_thread::sleep_until(start_ + deadline);
}

}  // namespace addressbook
