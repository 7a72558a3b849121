#pragma once

#include "app/app_state.h"
#include "console/console.h"

namespace addressbook {

// The welcome text, then the main menu loop for the rest of the run. Never returns: the
// program ends only through console.exit, from the exit dialog or at the end of input.
[[noreturn]] void run_address_book(Console& console, AppState& state, const AppSetup& setup);

// Draws the main menu and returns the key pressed, without echo.
char menu(Console& console);

}  // namespace addressbook
