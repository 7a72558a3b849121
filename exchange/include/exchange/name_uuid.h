#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace addressbook {

// The name-based UUID (version 5, SHA-1) of a name in this program's own namespace, in its
// lower-case text form: the same name always gives the same UUID.
std::string name_uuid(std::string_view name);

// Sixteen bytes as a UUID of the given version (4 random, 5 from a name), in its lower-case
// text form: the version and the RFC variant take their bits from the bytes.
std::string uuid_text(std::array<std::uint8_t, 16> bytes, unsigned version);

}  // namespace addressbook
