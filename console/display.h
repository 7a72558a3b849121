#pragma once

#include "console/screen_model.h"

namespace addressbook {

// Shows the screen model to the user. Called at every wait point, so the user sees the
// screen whenever the program waits.
class Display {
 public:
  virtual ~Display() = default;
  virtual void present(const ScreenModel& screen) = 0;
  virtual void bell() = 0;
};

}  // namespace addressbook
