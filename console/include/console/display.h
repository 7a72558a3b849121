#pragma once

#include "console/screen_model.h"

namespace addressbook {

// Shows the screen model to the user. Called at every wait point, so the user sees the
// screen whenever the program waits.
class Display {
 public:
  virtual ~Display() = default;
  virtual void present(const ScreenModel& screen) = 0;
  // Shows the screen before a wait for keys. A display may put off drawing while keys are
  // already waiting, since reading them changes the screen again at once: a paste then costs
  // one frame, not one per key.
  virtual void present_before_keys(const ScreenModel& screen) { present(screen); }
  virtual void bell() = 0;
};

}  // namespace addressbook
