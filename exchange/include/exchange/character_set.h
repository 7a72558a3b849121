#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace addressbook {

// Bytes in the character set a vCard names, as UTF-8 by the system's iconv: any set it knows
// (SHIFT_JIS, GB2312, KOI8-R, ISO-8859-5...). Bytes that are no text in that set become
// U+FFFD and set invalid. Nothing when the system knows no set of that name.
std::optional<std::string> utf8_from_character_set(std::string_view bytes, const std::string& name,
                                                   bool& invalid);

// The ASCII bytes as they are, every other byte U+FFFD, which sets changed.
std::string ascii_only(std::string_view bytes, bool& changed);

// The bytes that base64 text (RFC 4648, line breaks ignored) stands for; nothing when other
// characters stand in it, a blank among them.
std::optional<std::string> base64_decoded(std::string_view text);

}  // namespace addressbook
