#pragma once

#include <array>
#include <cstddef>
#include <streambuf>

namespace addressbook {

// The bytes of a file descriptor (standard input) as a stream's buffer, each read(2) taking
// what has arrived. A read that fails ends the bytes as their end does, and error() keeps
// why: a folder or a broken device as standard input is then an ordinary end to report, not
// an exception. Interrupted reads are retried, and a descriptor left non-blocking is waited on.
class InputBytes final : public std::streambuf {
 public:
  explicit InputBytes(int descriptor) : descriptor_(descriptor) {}
  InputBytes(const InputBytes&) = delete;
  InputBytes& operator=(const InputBytes&) = delete;

  // The error number of the read that failed; 0 while none failed. It stays set: no byte
  // is read after a failure.
  const int& error() const { return error_; }

 protected:
  int_type underflow() override;

 private:
  static constexpr std::size_t kBufferBytes = std::size_t{64} * 1024;

  int descriptor_;
  int error_ = 0;
  std::array<char, kBufferBytes> buffer_{};
};

}  // namespace addressbook
