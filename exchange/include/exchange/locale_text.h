#pragma once

#include <string>
#include <string_view>

namespace addressbook {

// UTF-8 text for a terminal or log in the given code set (as nl_langinfo names it): as it is
// where that code set takes UTF-8, else converted, with '?' for each character it lacks.
std::string text_in_code_set(std::string_view utf8, std::string_view code_set);

}  // namespace addressbook
