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

  NoticeKeys scan_codes;
  EXPECT_EQ(scan_codes.take(0), Verdict::refuse);
  EXPECT_EQ(scan_codes.take('x'), Verdict::count);  // Alt+1's scan code is an x
  EXPECT_EQ(scan_codes.take(0), Verdict::refuse);
  EXPECT_EQ(scan_codes.take('x'), Verdict::count);

  NoticeKeys resized;
  EXPECT_EQ(resized.take('x'), Verdict::count);
  resized.reset();
  EXPECT_EQ(resized.take('x'), Verdict::count);
  EXPECT_EQ(resized.take('x'), Verdict::leave);
}

}  // namespace
}  // namespace addressbook
