#include "console/backend/terminal_type.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace addressbook {
namespace {

TEST(TerminalType, AnUnknownTypeIsRefusedByName) {
  EXPECT_EQ(terminal_type_refusal(TerminalTypeFacts{"no-such-terminal", false, false}),
            "the terminal type no-such-terminal is unknown; set TERM to the terminal's own type");
  EXPECT_EQ(terminal_type_refusal(TerminalTypeFacts{"", false, false}),
            "the terminal type (none) is unknown; set TERM to the terminal's own type");
}

TEST(TerminalType, ATypeThatCannotPlaceTheCursorIsRefused) {
  EXPECT_EQ(terminal_type_refusal(TerminalTypeFacts{"dumb", true, false}),
            "the terminal type dumb cannot place the cursor, and every screen needs it; set TERM "
            "to the terminal's own type");
}

TEST(TerminalType, ADescribedTypeThatPlacesTheCursorIsUsed) {
  EXPECT_EQ(terminal_type_refusal(TerminalTypeFacts{"xterm-256color", true, true}), std::nullopt);
}

}  // namespace
}  // namespace addressbook
