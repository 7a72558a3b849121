#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace addressbook::fuzzing {

// Reads the fuzzer's bytes as a stream of small values; past the end everything is 0.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return position_ >= size_; }
  std::uint8_t byte() { return done() ? 0 : data_[position_++]; }
  int small_int() { return static_cast<int>(static_cast<std::int8_t>(byte())); }
  int wide_int() {
    std::uint32_t value = 0;
    for (int index = 0; index < 4; ++index) value = (value << 8) | byte();
    return static_cast<int>(value);
  }
  // A run of up to max_length bytes.
  std::string text(std::size_t max_length) {
    const std::size_t length = byte() % (max_length + 1);
    std::string out;
    for (std::size_t index = 0; index < length && !done(); ++index) {
      out.push_back(static_cast<char>(byte()));
    }
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace addressbook::fuzzing
