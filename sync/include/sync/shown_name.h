#pragma once

#include <string>
#include <string_view>

namespace addressbook {

// A name from the folder or the state as a report prints it: UTF-8 characters as they are,
// but a backslash as "\\", and control characters (line ends, escapes, C1) and bytes that are
// not UTF-8 as \xNN, byte by byte, so a file's name can neither forge a line of the report nor
// send the terminal a control.
std::string shown_name(std::string_view name);

}  // namespace addressbook
