#include "console/backend/size_notice.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace addressbook {
namespace {

TEST(SizeNotice, ATerminalNarrowerOrLowerThanTheScreenIsTooSmall) {
  EXPECT_FALSE(too_small_for_screen(80, 25));
  EXPECT_FALSE(too_small_for_screen(200, 60));
  EXPECT_TRUE(too_small_for_screen(79, 25));
  EXPECT_TRUE(too_small_for_screen(80, 24));
  EXPECT_TRUE(too_small_for_screen(0, 0));
}

TEST(SizeNotice, TheNoticeTellsTheSizeAndTheWayOut) {
  const std::array<std::string, 3> expected = {"The terminal must be at least 80x25; it is 60x20.",
                                               "Enlarge it to go on,",
                                               "or press x twice to leave without saving."};
  EXPECT_EQ(size_notice_lines(60, 20), expected);
  EXPECT_EQ(size_notice_lines(1000, 9)[0], "The terminal must be at least 80x25; it is 1000x9.");
}

TEST(SizeNotice, XTwiceInARowLeavesAndAnyOtherKeyIsRefused) {
  using Verdict = NoticeKeys::Verdict;
  NoticeKeys keys;
  EXPECT_EQ(keys.take('1'), Verdict::refuse);
  EXPECT_EQ(keys.take('x'), Verdict::count);
  EXPECT_EQ(keys.take('8'), Verdict::refuse);  // the count starts again
  EXPECT_EQ(keys.take('x'), Verdict::count);
  EXPECT_EQ(keys.take('X'), Verdict::leave);

  NoticeKeys resized;
  EXPECT_EQ(resized.take('x'), Verdict::count);
  resized.reset();
  EXPECT_EQ(resized.take('x'), Verdict::count);
  EXPECT_EQ(resized.take('x'), Verdict::leave);
}

// Alt+1 comes as 0 and then 120, the code of x: one key, refused once, and never an x.
TEST(SizeNotice, TheScanCodeBehindAZeroIsNoX) {
  using Verdict = NoticeKeys::Verdict;
  constexpr KeyCode kAlt1Scan = 120;
  NoticeKeys alt_1_then_x;
  EXPECT_EQ(alt_1_then_x.take(kKeyExtended), Verdict::refuse);
  EXPECT_EQ(alt_1_then_x.take(kAlt1Scan), Verdict::none);
  EXPECT_EQ(alt_1_then_x.take('x'), Verdict::count);  // the first x, not the second
  EXPECT_EQ(alt_1_then_x.take('x'), Verdict::leave);

  NoticeKeys x_then_alt_1;
  EXPECT_EQ(x_then_alt_1.take('x'), Verdict::count);
  EXPECT_EQ(x_then_alt_1.take(kKeyExtended), Verdict::refuse);  // the count starts again
  EXPECT_EQ(x_then_alt_1.take(kAlt1Scan), Verdict::none);
  EXPECT_EQ(x_then_alt_1.take('x'), Verdict::count);

  // A scan code of 0 is still a scan code: the key behind it counts again.
  NoticeKeys zero_scan_code;
  EXPECT_EQ(zero_scan_code.take(kKeyExtended), Verdict::refuse);
  EXPECT_EQ(zero_scan_code.take(0), Verdict::none);
  EXPECT_EQ(zero_scan_code.take('x'), Verdict::count);
}

}  // namespace
}  // namespace addressbook
