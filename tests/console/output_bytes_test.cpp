#include "console/backend/output_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <thread>

namespace addressbook {
namespace {

TEST(OutputBytes, AFullDeviceFailsTheStreamAndKeepsTheReason) {
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  {
    OutputBytes bytes(full);
    std::ostream out(&bytes);
    out << "Ann\tHill\t5551234\r\n";
    EXPECT_TRUE(out.good());  // held until the flush
    out.flush();
    EXPECT_FALSE(out.good());
    EXPECT_EQ(bytes.error(), ENOSPC);
    // What comes later is dropped, and the first reason stays.
    out.clear();
    out << std::string(200000, 'x') << std::flush;
    EXPECT_FALSE(out.good());
    EXPECT_EQ(bytes.error(), ENOSPC);
  }
  ::close(full);
}

TEST(OutputBytes, EveryByteReachesAPipeThatIsReadSlowly) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_NONBLOCK), 0);  // a full pipe is waited on, not a failure
  const std::string sent(300000, 'k');      // more than the pipe and the buffer hold
  std::string received;
  std::thread reader([&] {
    ::fcntl(ends[0], F_SETFL, 0);
    char chunk[4096];
    for (ssize_t count; (count = ::read(ends[0], chunk, sizeof chunk)) > 0;) {
      received.append(chunk, static_cast<std::size_t>(count));
    }
  });
  {
    OutputBytes bytes(ends[1]);
    std::ostream out(&bytes);
    out << sent << std::flush;
    EXPECT_TRUE(out.good());
    EXPECT_EQ(bytes.error(), 0);
  }
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  EXPECT_EQ(received, sent);
}

}  // namespace
}  // namespace addressbook
