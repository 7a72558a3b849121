#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace addressbook {

// The SHA-1 digest of bytes.
std::array<std::uint8_t, 20> sha1(std::string_view bytes);

// The name-based UUID (version 5, SHA-1) of a name in this program's own namespace, in its
// lower-case text form: the same name always gives the same UUID.
std::string name_uuid(std::string_view name);

}  // namespace addressbook
