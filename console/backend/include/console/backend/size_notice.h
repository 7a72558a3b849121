#pragma once

#include <array>
#include <string>

#include "console/key_source.h"

namespace addressbook {

// Whether a terminal of columns by rows cannot show the whole screen.
bool too_small_for_screen(int columns, int rows);

// The notice that stands in for the screen on a terminal too small for it, one line a row.
std::array<std::string, 3> size_notice_lines(int columns, int rows);

// Keys pressed while the notice stands would act on a screen nobody sees: each is refused
// with the bell, except x pressed twice in a row, which leaves without saving.
class NoticeKeys {
 public:
  enum class Verdict { refuse, count, leave };

  Verdict take(KeyCode code);
  // A change of size, or the screen shown again: the count starts afresh.
  void reset() { x_in_a_row_ = 0; }

 private:
  int x_in_a_row_ = 0;
};

}  // namespace addressbook
