#include "text/code_set.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

namespace addressbook {
namespace {

TEST(CodeSet, Utf8AndThePlainCLocalesTakeUtf8) {
  for (const char* code_set : {"UTF-8", "utf-8", "UTF8", "utf8", "ANSI_X3.4-1968", ""}) {
    EXPECT_TRUE(takes_utf8(code_set)) << code_set;
  }
  for (const char* code_set : {"ISO-8859-1", "ISO-8859-15", "KOI8-R", "EUC-JP", "UTF-16"}) {
    EXPECT_FALSE(takes_utf8(code_set)) << code_set;
  }
}

TEST(CodeSet, ALocaleNameGivesItsCodeSetAfterTheDot) {
  EXPECT_EQ(code_set_in_name("de_DE.ISO-8859-15@euro"), "ISO-8859-15");
  EXPECT_EQ(code_set_in_name("sr_RS.UTF-8@latin"), "UTF-8");
  EXPECT_EQ(code_set_in_name("C.UTF-8"), "UTF-8");
  EXPECT_EQ(code_set_in_name("de_DE"), "");
  EXPECT_EQ(code_set_in_name(""), "");
}

// The environment decides, and is put back as it was.
class UsersLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    for (Variable& variable : variables_) {
      if (const char* value = std::getenv(variable.name)) variable.before = value;
      unsetenv(variable.name);
    }
  }
  void TearDown() override {
    for (const Variable& variable : variables_) {
      if (variable.before) {
        setenv(variable.name, variable.before->c_str(), 1);
      } else {
        unsetenv(variable.name);
      }
    }
  }

 private:
  struct Variable {
    const char* name;
    std::optional<std::string> before;
  };
  std::array<Variable, 3> variables_ = {{{"LC_ALL", {}}, {"LC_CTYPE", {}}, {"LANG", {}}}};
};

TEST_F(UsersLocale, TheInstalledLocaleNamesItsCodeSet) {
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(installed_code_set(), "ANSI_X3.4-1968");
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_EQ(installed_code_set(), "UTF-8");
  EXPECT_EQ(users_code_set(), "UTF-8");
}

TEST_F(UsersLocale, ALocaleThatIsNotInstalledLeavesTheCLocale) {
  setenv("LC_ALL", "xx_NOWHERE.ISO-8859-1", 1);
  EXPECT_EQ(installed_code_set(), std::nullopt);
  EXPECT_EQ(users_code_set(), "UTF-8");
}

TEST(CodeSetConverter, ConvertsWholeOrNotAtAll) {
  CodeSetConverter latin("ISO-8859-1");
  ASSERT_TRUE(latin.usable());
  EXPECT_EQ(latin.convert("caf\xC3\xA9"), "caf\xE9");
  EXPECT_EQ(latin.convert("box \xE2\x96\x91"), std::nullopt);  // a shade has no Latin-1 form
  EXPECT_EQ(latin.convert("\xC3"), std::nullopt);              // not UTF-8
  EXPECT_EQ(latin.convert("J\xC3\xBCrgen"), "J\xFCrgen");      // and goes on afresh
  EXPECT_EQ(latin.convert(""), "");

  CodeSetConverter unknown("NO-SUCH-CODE-SET");
  EXPECT_FALSE(unknown.usable());
  EXPECT_EQ(unknown.convert("plain"), std::nullopt);
}

TEST(TextInCodeSet, EachCharacterTheCodeSetLacksBecomesAQuestionMark) {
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
