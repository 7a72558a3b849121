#include "console/line_editor.h"

namespace addressbook {

LineEditor::Effect LineEditor::take_other(KeyCode code) {
  switch (code) {
    case kKeyEnter:
    case kKeyLineFeed:
      return Effect::ended;
    case kKeyBackspace:
      if (text_.empty()) return Effect::none;
      text_.pop_back();
      return Effect::erased;
    default:
      // A control code, a key without one, or the 0 of a cursor or function key.
      return Effect::refused;
  }
}

}  // namespace addressbook
