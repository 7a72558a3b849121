/*
 * Runs shown_name over a table of file names: control bytes and bytes that are not valid UTF-8 are
 * expected as \x with two hex digits, and a backslash is doubled, so a name cannot imitate an
 * escape.
 */
#include "sync/shown_name.h"

#include <gtest/gtest.h>

#include <string>

namespace addressbook {
namespace {

struct ShownCase {
  std::string name;
  std::string shown;
};

// The literal with \x9B is split because a hex escape takes in all hex digits that follow, and 31
// would join it.
const ShownCase kShownCases[] = {
    {"ann.vcf", "ann.vcf"},
    {"\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0.vcf", "\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0.vcf"},
    {"a\nb.vcf", "a\\x0ab.vcf"},
    {"a\rb\tc.vcf", "a\\x0db\\x09c.vcf"},
    {"\x1b]0;title\x07.vcf", "\\x1b]0;title\\x07.vcf"},
    {"c1\xC2\x9B"
     "31m.vcf",
     "c1\\xc2\\x9b31m.vcf"},
    {"del\x7f.vcf", "del\\x7f.vcf"},
    {"latin1\xE9.vcf", "latin1\\xe9.vcf"},
    {"back\\x0a.vcf", "back\\\\x0a.vcf"},
};

TEST(ShownName, ControlsAndBytesThatAreNotTextAreEscapedAndNothingElse) {
  for (const ShownCase& c : kShownCases) {
    EXPECT_EQ(shown_name(c.name), c.shown) << c.shown;
  }
}

}  // namespace
}  // namespace addressbook
