#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace addressbook {

// Key codes as the program reads them: a character code, 0 followed by a scan code, or
// kKeyWithoutCode.
using KeyCode = std::uint16_t;
using KeyQueue = std::deque<KeyCode>;

inline constexpr KeyCode kKeyEnter = 13;
// Control+J, which some terminals send for the keypad's Enter: it ends a typed line as Enter
// does, and elsewhere is a key of its own.
inline constexpr KeyCode kKeyLineFeed = 10;
inline constexpr KeyCode kKeyBackspace = 8;
inline constexpr KeyCode kKeyEscape = 27;
inline constexpr KeyCode kKeyExtended = 0;  // the next code is a scan code
// A key the PC keyboard had no code for: a character outside the code page, a sequence
// nobody knows, a byte that is not a character. It is one key, so it ends a wait for any
// key; a typed line refuses it. Its low byte is 0, so a reader that keeps only 8 bits sees
// no menu choice in it.
inline constexpr KeyCode kKeyWithoutCode = 0x100;

// Tells a scan code from a character code in a run of codes: a key without a character code
// comes as 0 and then its scan code, and the two are one key, so that no scan code is ever
// taken for a character (cursor up's is 72, an H). A scan code of 0 is a scan code too.
class ScanCodeWatch {
 public:
  // Whether code is the scan code behind a 0; every code of the run goes through here.
  bool is_scan_code(KeyCode code) {
    if (after_zero_) {
      after_zero_ = false;
      return true;
    }
    after_zero_ = code == kKeyExtended;
    return false;
  }

 private:
  bool after_zero_ = false;
};

// Where keys come from: the terminal, or a script.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Blocks until at least one code is appended. False at the end of input.
  virtual bool read_keys(KeyQueue& queue) = 0;

  // A source that holds whole lines (a script) hands over a typed line at once, so the
  // program waits once per line rather than once per key. Other sources type lines key by key.
  virtual bool reads_lines() const { return false; }
  // Only asked when reads_lines(): the next line without its line end, its bytes taken as
  // typed keys. False at the end of input.
  virtual bool read_line(std::string& /*line*/) { return false; }
};

}  // namespace addressbook
