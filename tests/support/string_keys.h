#pragma once

#include <string>
#include <utility>
#include <vector>

#include "console/display.h"
#include "console/key_source.h"

namespace addressbook::testing {

// Keys from a fixed string, one code per read; the end of the string is the end of input.
// For runs that need no test thread: fuzz targets and benchmarks.
class StringKeys final : public KeySource {
 public:
  // Each byte is one code.
  explicit StringKeys(const std::string& codes) : codes_(codes.begin(), codes.end()) {
    for (KeyCode& code : codes_) code &= 0xFF;  // the bytes of a string may be signed
  }
  // Codes beyond a byte as well, kKeyWithoutCode among them.
  explicit StringKeys(std::vector<KeyCode> codes) : codes_(std::move(codes)) {}
  bool read_keys(KeyQueue& queue) override {
    if (position_ == codes_.size()) return false;
    queue.push_back(codes_[position_++]);
    return true;
  }

 private:
  std::vector<KeyCode> codes_;
  std::size_t position_ = 0;
};

// A display nobody watches.
class NullDisplay final : public Display {
 public:
  void present(const ScreenModel& /*screen*/) override {}
  void bell() override {}
};

}  // namespace addressbook::testing
