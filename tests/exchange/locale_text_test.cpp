#include "exchange/locale_text.h"

#include <gtest/gtest.h>

#include <string>

namespace addressbook {
namespace {

TEST(LocaleText, EachCharacterTheCodeSetLacksBecomesAQuestionMark) {
  struct Case {
    const char* code_set;
    std::string utf8;
    std::string shown;
  };
  const Case cases[] = {
      {"ISO-8859-1", "Ann Hill", "Ann Hill"},
      {"ISO-8859-1", "J\xC3\xBCrgen", "J\xFCrgen"},
      {"ISO-8859-1", "J\xC3\xBCrgen \xC5\x81\xC3\xB3\xE6\x9D\x8E", "J\xFCrgen ?\xF3?"},
      {"ISO-8859-1", "A\xFF\xC3", "A??"},
      {"UTF-8", "\xC5\x81\xFF", "\xC5\x81\xFF"},
      {"NO-SUCH-CODE-SET", "\xC5\x81", "\xC5\x81"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_in_code_set(c.utf8, c.code_set), c.shown) << c.code_set << ": " << c.utf8;
  }
}

}  // namespace
}  // namespace addressbook
