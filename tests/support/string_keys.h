#pragma once

#include <string>
#include <utility>

#include "console/display.h"
#include "console/key_source.h"

namespace addressbook::testing {

// Keys from a fixed string, one code per read; the end of the string is the end of input.
// For runs that need no test thread: fuzz targets and benchmarks.
class StringKeys final : public KeySource {
 public:
  explicit StringKeys(std::string codes) : codes_(std::move(codes)) {}
  bool read_keys(KeyQueue& queue) override {
    if (position_ == codes_.size()) return false;
    queue.push_back(static_cast<std::uint8_t>(codes_[position_++]));
    return true;
  }

 private:
  std::string codes_;
  std::size_t position_ = 0;
};

// A display nobody watches.
class NullDisplay final : public Display {
 public:
  void present(const ScreenModel& /*screen*/) override {}
  void bell() override {}
};

}  // namespace addressbook::testing
