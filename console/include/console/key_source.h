#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace addressbook {

// Key codes as the program reads them: a character code, or 0 followed by a scan code.
using KeyQueue = std::deque<std::uint8_t>;

inline constexpr std::uint8_t kKeyEnter = 13;
inline constexpr std::uint8_t kKeyBackspace = 8;
inline constexpr std::uint8_t kKeyEscape = 27;
inline constexpr std::uint8_t kKeyExtended = 0;  // the next code is a scan code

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
