/*
 * Makes a name by appending eight random bytes, in hex, to the prefix.
 */
#include "files/random_name.h"

#include <cstdint>
#include <random>

#include "text/hex.h"

namespace addressbook {

std::string random_name(std::string_view prefix) {
  std::random_device source;
  std::string name(prefix);
  for (int round = 0; round < 2; ++round) {
    // One draw serves four bytes, lowest first: 0x11223344 gives 0x44, 0x33, 0x22, 0x11.
    for (unsigned bits = source(), byte = 0; byte < 4; ++byte, bits >>= 8U) {
      append_hex(name, static_cast<std::uint8_t>(bits));
    }
  }
  return name;
}

}  // namespace addressbook
