#pragma once

#include <filesystem>

#include "console/console.h"

namespace addressbook {

// Menu key 0: shows the introduction file one character per 100 ms, then waits for a key.
// A file that cannot be read shows nothing.
void show_introduction(Console& console, const std::filesystem::path& file);

}  // namespace addressbook
