#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace addressbook {

// Bytes kept in fixed storage, so a signal handler can write them without allocating. What
// does not fit is left out whole.
template <std::size_t kCapacity>
struct FixedBytes {
  std::array<char, kCapacity> bytes{};
  std::size_t length = 0;

  std::string_view view() const { return {bytes.data(), length}; }
  void append(const char* text, std::size_t count) {
    if (count > kCapacity - length) return;
    std::memcpy(bytes.data() + length, text, count);
    length += count;
  }
  void append(const char* text) {
    if (text != nullptr) append(text, std::strlen(text));
  }
  // A terminal capability without its padding ("$<5>"): delays are for tputs, and the bytes
  // here are written directly.
  void append_capability(const char* text) {
    if (text == nullptr) return;
    const std::size_t start = length;
    while (*text != '\0') {
      if (text[0] == '$' && text[1] == '<') {
        const char* end = std::strchr(text, '>');
        if (end != nullptr) {
          text = end + 1;
          continue;
        }
      }
      if (length == kCapacity) {
        length = start;
        return;
      }
      bytes[length++] = *text++;
    }
  }
  template <std::size_t kOther>
  void append(const FixedBytes<kOther>& other) {
    append(other.bytes.data(), other.length);
  }
};

}  // namespace addressbook
