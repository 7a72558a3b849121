#pragma once

#include <string>
#include <string_view>

namespace addressbook {

// prefix and 16 random hexadecimal digits: a name no other program guesses, so a new file
// made under it with O_EXCL clashes only by chance, and another try then suffices.
std::string random_name(std::string_view prefix);

}  // namespace addressbook
