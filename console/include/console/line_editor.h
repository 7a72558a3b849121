#pragma once

#include <cstddef>
#include <string>

#include "console/key_source.h"

namespace addressbook {

// A typed line holds at most this many characters; further keys are refused with the bell,
// so no answer outgrows the 80-character buffers its callers keep.
inline constexpr std::size_t kMaxTypedLine = 79;

// Whether a key types its character into a typed line. Control codes would break the line's
// layout on screen and in the database file, and a key without a code has no character.
constexpr bool types_a_character(int code) {
  return code >= ' ' && code != 0x7F && code <= 0xFF;
}

// The rules of a line typed key by key, wherever the keys come from: a key that types a
// character adds it while the line has room, Backspace takes back the last one, Enter and
// Control+J end the line, and every other key is refused. A key without a character code,
// 0 and its scan code, is one refused key.
class LineEditor {
 public:
  enum class Effect {
    typed,    // the character is now the last of the line
    erased,   // the last character was taken back
    none,     // Backspace on an empty line, or the scan code behind a refused 0
    refused,  // a key the line has no place for: the bell
    ended,    // Enter or Control+J; the line is unchanged
  };

  // Inline, as every key of a paste comes through here.
  Effect take(KeyCode code) {
    if (scan_codes_.is_scan_code(code)) return Effect::none;
    if (types_a_character(code)) {
      if (text_.size() == kMaxTypedLine) return Effect::refused;
      text_.push_back(static_cast<char>(code));
      return Effect::typed;
    }
    return take_other(code);
  }
  const std::string& text() const { return text_; }

 private:
  Effect take_other(KeyCode code);

  std::string text_;
  ScanCodeWatch scan_codes_;
};

}  // namespace addressbook
