#include "console/backend/input_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <istream>
#include <iterator>
#include <string>
#include <thread>

namespace addressbook {
namespace {

// Everything the stream gives until it ends.
std::string read_all(InputBytes& bytes) {
  std::istream in(&bytes);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(InputBytes, AFolderEndsTheBytesAndKeepsTheReason) {
  const int folder = ::open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  InputBytes bytes(folder);
  EXPECT_EQ(read_all(bytes), "");
  EXPECT_EQ(bytes.error(), EISDIR);
  // Once failed, it stays ended: nothing more is read.
  EXPECT_EQ(read_all(bytes), "");
  EXPECT_EQ(bytes.error(), EISDIR);
  ::close(folder);
}

TEST(InputBytes, TheEndOfAPipeIsNoFailure) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string sent(100000, 'k');  // more than one read takes
  std::thread writer([&] {
    for (std::size_t done = 0; done < sent.size();) {
      const ssize_t count = ::write(ends[1], sent.data() + done, sent.size() - done);
      if (count <= 0) break;
      done += static_cast<std::size_t>(count);
    }
    ::close(ends[1]);
  });
  InputBytes bytes(ends[0]);
  EXPECT_EQ(read_all(bytes), sent);
  EXPECT_EQ(bytes.error(), 0);
  writer.join();
  ::close(ends[0]);
}

TEST(InputBytes, ANonBlockingDescriptorIsWaitedOn) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_NONBLOCK), 0);
  std::thread writer([&] {
    // The reader finds the pipe empty first, as a script that writes slowly leaves it.
    std::this_thread::yield();
    ASSERT_EQ(::write(ends[1], "8x", 2), 2);
    ::close(ends[1]);
  });
  InputBytes bytes(ends[0]);
  EXPECT_EQ(read_all(bytes), "8x");
  EXPECT_EQ(bytes.error(), 0);
  writer.join();
  ::close(ends[0]);
}

TEST(InputBytes, AClosedDescriptorEndsWithItsReason) {
  InputBytes bytes(-1);
  EXPECT_EQ(read_all(bytes), "");
  EXPECT_EQ(bytes.error(), EBADF);
}

}  // namespace
}  // namespace addressbook
