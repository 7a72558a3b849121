#include "console/backend/size_notice.h"

#include <cstdio>

#include "console/screen_model.h"

namespace addressbook {

bool too_small_for_screen(int columns, int rows) {
  return columns < kColumns || rows < kRows;
}

std::array<std::string, 3> size_notice_lines(int columns, int rows) {
  std::array<char, 96> first{};
  (void)std::snprintf(first.data(), first.size(),
                      "The terminal must be at least 80x25; it is %dx%d.", columns, rows);
  return {first.data(), "Enlarge it to go on,", "or press x twice to leave without saving."};
}

NoticeKeys::Verdict NoticeKeys::take(KeyCode code) {
  if (scan_codes_.is_scan_code(code)) return Verdict::none;
  if (code != 'x' && code != 'X') {
    x_in_a_row_ = 0;
    return Verdict::refuse;
  }
  return ++x_in_a_row_ == 2 ? Verdict::leave : Verdict::count;
}

}  // namespace addressbook
