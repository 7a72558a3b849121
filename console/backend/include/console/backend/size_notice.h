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
// with the bell, except x pressed twice in a row, which leaves without saving. A key without
// a character code, 0 and its scan code, is one refused key (Alt+1's scan code is 120, an x).
class NoticeKeys {
 public:
  enum class Verdict {
    refuse,  // the bell
    count,   // an x
    leave,   // the second x in a row
    none,    // the scan code of a key already refused
  };

  Verdict take(KeyCode code);
  // A change of size, or the screen shown again: the count starts afresh.
  void reset() { *this = NoticeKeys{}; }

 private:
  int x_in_a_row_ = 0;
  ScanCodeWatch scan_codes_;
};

}  // namespace addressbook
