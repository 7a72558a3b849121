#pragma once

#include <string>

namespace addressbook {

// The nearest characters of code page 437 for a character it lacks: a letter without its mark
// (ł, Ø and ğ give l, O and g), OE for Œ, a plain quote, dash or blank for typographic ones.
// Empty when nothing is near enough, as for 李. Characters the code page has are not asked for.
std::u32string nearest_letters(char32_t character);

}  // namespace addressbook
