#pragma once

#include <array>
#include <cstddef>
#include <streambuf>

namespace addressbook {

// A stream's buffer that writes to a file descriptor (standard output) with write(2), each
// flush writing all it holds. A write that fails is kept in error(), and from then on what
// comes is dropped: a full disk or a closed pipe is said once, with its reason, by whoever
// asks. Interrupted and partial writes go on where they stopped.
class OutputBytes final : public std::streambuf {
 public:
  explicit OutputBytes(int descriptor) : descriptor_(descriptor) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }
  OutputBytes(const OutputBytes&) = delete;
  OutputBytes& operator=(const OutputBytes&) = delete;
  ~OutputBytes() override { sync(); }

  // The error number of the write that failed; 0 while none failed.
  const int& error() const { return error_; }

 protected:
  int_type overflow(int_type byte) override;
  int sync() override;

 private:
  static constexpr std::size_t kBufferBytes = std::size_t{64} * 1024;

  // Writes what the buffer holds and empties it; false once a write has failed.
  bool write_held();

  int descriptor_;
  int error_ = 0;
  std::array<char, kBufferBytes> buffer_{};
};

}  // namespace addressbook
