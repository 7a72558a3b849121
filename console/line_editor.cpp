#include "console/line_editor.h"

namespace addressbook {

LineEditor::Effect LineEditor::take_other(KeyCode code) {
  if (scan_code_next_) {
    scan_code_next_ = false;
    return Effect::none;
  }
  switch (code) {
    case kKeyEnter:
    case kKeyLineFeed:
      return Effect::ended;
    case kKeyBackspace:
      if (text_.empty()) return Effect::none;
      text_.pop_back();
      return Effect::erased;
    case kKeyExtended:
      scan_code_next_ = true;  // cursor and function keys do not edit a line
      return Effect::refused;
    default:
      break;
  }
  return Effect::refused;  // a control code or a key without one
}

}  // namespace addressbook
