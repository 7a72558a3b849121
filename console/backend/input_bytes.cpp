#include "console/backend/input_bytes.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace addressbook {

InputBytes::int_type InputBytes::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  while (error_ == 0) {
    const ssize_t count = ::read(descriptor_, buffer_.data(), buffer_.size());
    if (count > 0) {
      setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
      return traits_type::to_int_type(*gptr());
    }
    if (count == 0) return traits_type::eof();
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd readable{descriptor_, POLLIN, 0};
      if (::poll(&readable, 1, -1) >= 0 || errno == EINTR) continue;
    }
    error_ = errno;
  }
  return traits_type::eof();
}

}  // namespace addressbook
