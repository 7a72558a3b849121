#include "console/backend/sequence_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "tests/support/screen_text.h"

namespace addressbook {
namespace {

using testing::shown_bytes;

struct SequenceKeyCase {
  const char* name;
  SequenceKind kind;
  std::string_view bytes;
  std::optional<TerminalKey> key;
};

TerminalKey named(NamedKey key, Modifiers modifiers = 0) {
  return TerminalKey{key, modifiers};
}

TerminalKey typed(char32_t character, Modifiers modifiers = 0) {
  return TerminalKey{character, modifiers};
}

std::string described(const std::optional<TerminalKey>& key) {
  if (!key) return "no key";
  std::string text =
      std::holds_alternative<NamedKey>(key->key)
          ? "named key " + std::to_string(static_cast<int>(std::get<NamedKey>(key->key)))
          : testing::unicode_name(std::get<char32_t>(key->key));
  return text + " with modifiers " + std::to_string(key->modifiers);
}

// The grammar alone: what each form means, before any PC code is chosen. The whole decoder's
// tests hold the sequences of each terminal.
TEST(SequenceKeys, EachFormNamesItsKeyAndModifiers) {
  using enum SequenceKind;
  const SequenceKeyCase cases[] = {
      {"xterm Up", csi, "\x1b[A", named(NamedKey::up)},
      {"xterm Ctrl+Up", csi, "\x1b[1;5A", named(NamedKey::up, kControl)},
      {"xterm Meta+Up", csi, "\x1b[1;9A", named(NamedKey::up, kMeta)},
      {"xterm F5", csi, "\x1b[15~", named(NamedKey::f5)},
      {"xterm Shift+F5", csi, "\x1b[15;2~", named(NamedKey::f5, kShift)},
      {"rxvt F13 (Shift+F3)", csi, "\x1b[25~", named(NamedKey::f3, kShift)},
      {"rxvt Ctrl+F1", csi, "\x1b[11^", named(NamedKey::f1, kControl)},
      {"rxvt Shift+Home", csi, "\x1b[7$", named(NamedKey::home, kShift)},
      {"rxvt Ctrl+Shift+F5", csi, "\x1b[28@", named(NamedKey::f5, kControl | kShift)},
      {"rxvt Shift+Up", csi, "\x1b[a", named(NamedKey::up, kShift)},
      {"Shift+Tab", csi, "\x1b[Z", named(NamedKey::horizontal_tab, kShift)},
      {"xterm modifyOtherKeys Alt+q", csi, "\x1b[27;3;113~", typed(U'q', kAlt)},
      {"kitty Shift+a", csi, "\x1b[97;2u", typed(U'A')},
      {"kitty Shift+1 with its shifted key", csi, "\x1b[49:33;2u", typed(U'!')},
      {"kitty Escape", csi, "\x1b[27u", named(NamedKey::escape)},
      {"kitty Euro sign", csi, "\x1b[8364u", typed(U'\u20AC')},
      {"kitty a surrogate", csi, "\x1b[55296u", std::nullopt},
      // A shifted key that is no character counts as none given.
      {"kitty Shift+a, a surrogate as its shifted key", csi, "\x1b[97:55296;2u", typed(U'A')},
      {"xterm F1", ss3, "\x1bOP", named(NamedKey::f1)},
      {"old xterm Ctrl+F1", ss3, "\x1bO5P", named(NamedKey::f1, kControl)},
      {"rxvt Ctrl+Up", ss3, "\x1bOa", named(NamedKey::up, kControl)},
      {"keypad Enter", ss3, "\x1bOM", named(NamedKey::enter)},
      {"keypad 2 with NumLock off", ss3, "\x1bOr", named(NamedKey::down)},
      {"keypad +", ss3, "\x1bOk", typed(U'+')},
      {"linux console F5", linux_function, "\x1b[[E", named(NamedKey::f5)},
      {"linux console, a letter past F5", linux_function, "\x1b[[F", std::nullopt},
      {"Escape and a letter", escape_pair, "\x1bx", typed(U'x', kAlt)},
      {"Escape and DEL", escape_pair, "\x1b\x7f", typed(U'\x7f', kAlt)},
      {"private parameters", csi, "\x1b[?1;2c", std::nullopt},
      {"an intermediate byte", csi, "\x1b[1 q", std::nullopt},
      {"an unknown number", csi, "\x1b[99~", std::nullopt},
      {"an unknown final byte", csi, "\x1b[1;5y", std::nullopt},
      {"an unknown SS3", ss3, "\x1bOz", std::nullopt},
  };
  for (const SequenceKeyCase& c : cases) {
    EXPECT_EQ(key_of_sequence(c.kind, c.bytes, 0), c.key)
        << c.name << ": " << shown_bytes(c.bytes) << " gave "
        << described(key_of_sequence(c.kind, c.bytes, 0));
  }
}

TEST(SequenceKeys, ModifiersGivenApartAreAddedToTheSequencesOwn) {
  EXPECT_EQ(key_of_sequence(SequenceKind::csi, "\x1b[A", kAlt), named(NamedKey::up, kAlt));
  EXPECT_EQ(key_of_sequence(SequenceKind::csi, "\x1b[1;5A", kAlt),
            named(NamedKey::up, kControl | kAlt));
  EXPECT_EQ(key_of_sequence(SequenceKind::linux_function, "\x1b[[A", kAlt),
            named(NamedKey::f1, kAlt));
}

// A terminal description as a table of capabilities.
struct Capability {
  const char* name;
  const char* value;
};

std::vector<ListedKey> listed_from(const std::vector<Capability>& capabilities) {
  return listed_keys([&capabilities](const char* name) -> const char* {
    for (const Capability& capability : capabilities) {
      if (std::strcmp(capability.name, name) == 0) return capability.value;
    }
    return nullptr;
  });
}

TEST(SequenceKeys, DescriptionListsSequencesAndCountsFunctionKeysByTwelve) {
  const std::vector<ListedKey> listed = listed_from({
      {"kcuu1",
       "\x1b"
       "A"},            // the vt52's Up
      {"kbs", "\x7f"},  // one byte: a character, not listed
      {"kf5", "\x1b[W"},
      {"kf17", "\x1b[X"},  // F5 with Shift
      {"kf29", "\x1b[Y"},  // F5 with Control
      {"kf53", "\x1b[V"},  // F5 with Alt
      {"kcbt", "\x1b[Z"},
  });
  EXPECT_EQ(listed_key_of(listed,
                          "\x1b"
                          "A",
                          0),
            named(NamedKey::up));
  EXPECT_EQ(listed_key_of(listed, "\x7f", 0), std::nullopt);
  EXPECT_EQ(listed_key_of(listed, "\x1b[W", 0), named(NamedKey::f5));
  EXPECT_EQ(listed_key_of(listed, "\x1b[X", 0), named(NamedKey::f5, kShift));
  EXPECT_EQ(listed_key_of(listed, "\x1b[Y", 0), named(NamedKey::f5, kControl));
  EXPECT_EQ(listed_key_of(listed, "\x1b[V", 0), named(NamedKey::f5, kAlt));
  EXPECT_EQ(listed_key_of(listed, "\x1b[Z", 0), named(NamedKey::horizontal_tab, kShift));
  EXPECT_EQ(listed_key_of(listed, "\x1b[W", kAlt), named(NamedKey::f5, kAlt));
  EXPECT_EQ(listed_key_of(listed, "\x1b[Q", 0), std::nullopt);
}

}  // namespace
}  // namespace addressbook
