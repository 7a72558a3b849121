#include "console/backend/locale_verdict.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace addressbook {
namespace {

struct LocaleCase {
  const char* name;
  std::optional<std::string_view> installed_code_set;
  bool usable;
};

TEST(LocaleVerdict, OnlyUtf8AndThePlainCLocalesAreUsableInstalledOrNot) {
  const LocaleCase cases[] = {
      {"C.UTF-8", "UTF-8", true},
      {"en_US.UTF-8", "UTF-8", true},
      {"C", "ANSI_X3.4-1968", true},
      {"POSIX", "ANSI_X3.4-1968", true},
      {"", "ANSI_X3.4-1968", true},
      {"en_US.ISO-8859-1", "ISO-8859-1", false},
      {"en_US", "ISO-8859-1", false},
      {"ja_JP.eucJP", "EUC-JP", false},
      // Not installed: the name's own character set decides.
      {"de_DE.UTF-8", std::nullopt, true},
      {"de_DE.utf8", std::nullopt, true},
      {"sr_RS.UTF-8@latin", std::nullopt, true},
      {"de_DE", std::nullopt, true},
      {"", std::nullopt, true},
      {"en_US.ISO-8859-1", std::nullopt, false},
      {"de_DE.ISO-8859-15@euro", std::nullopt, false},
      {"ru_RU.KOI8-R", std::nullopt, false},
  };
  for (const LocaleCase& c : cases) {
    const auto refusal = locale_refusal(LocaleFacts{c.name, c.installed_code_set});
    EXPECT_EQ(!refusal.has_value(), c.usable)
        << c.name << " with " << c.installed_code_set.value_or("no installed character set");
  }
}

// The same words whether the locale is installed or not, so a test of either way reads alike.
TEST(LocaleVerdict, TheRefusalNamesTheLocaleInOneWording) {
  const std::string expected =
      "the locale en_US.ISO-8859-1 is not UTF-8, which the program needs (set LANG=C.UTF-8)";
  EXPECT_EQ(locale_refusal(LocaleFacts{"en_US.ISO-8859-1", "ISO-8859-1"}), expected);
  EXPECT_EQ(locale_refusal(LocaleFacts{"en_US.ISO-8859-1", std::nullopt}), expected);
}

TEST(LocaleVerdict, TheFirstVariableSetDecidesAsTheCLibraryChooses) {
  EXPECT_EQ(deciding_locale_name("fr_FR.UTF-8", "de_DE", "en_US"), "fr_FR.UTF-8");
  EXPECT_EQ(deciding_locale_name("", "de_DE", "en_US"), "de_DE");
  EXPECT_EQ(deciding_locale_name(nullptr, nullptr, "en_US"), "en_US");
  EXPECT_EQ(deciding_locale_name(nullptr, "", ""), "");
}

}  // namespace
}  // namespace addressbook
