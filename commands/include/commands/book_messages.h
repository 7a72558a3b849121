#pragma once

namespace addressbook {

// Shown in the error colour behind the message of a load or a save that refused a book longer
// than kMostBookBytes, on a row of its own: the fixed message alone would not say why.
inline constexpr const char* kTooLargeBook =
    "\r\nThe file is larger than 64 MiB, more than a database file holds";

}  // namespace addressbook
