#pragma once

#include <chrono>

namespace addressbook {

using Milliseconds = std::chrono::milliseconds;

// Time as the program sees it: a monotonic count of milliseconds and a way to wait for one.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Milliseconds now() const = 0;
  virtual void sleep_until(Milliseconds deadline) = 0;
};

// The system's monotonic clock.
class SteadyClock final : public Clock {
 public:
  Milliseconds now() const override;
  void sleep_until(Milliseconds deadline) override;

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Time that passes only when the program waits: tests, and runs where nobody watches.
class VirtualClock final : public Clock {
 public:
  Milliseconds now() const override { return now_; }
  void sleep_until(Milliseconds deadline) override {
    if (deadline > now_) now_ = deadline;
  }

 private:
  Milliseconds now_{0};
};

}  // namespace addressbook
