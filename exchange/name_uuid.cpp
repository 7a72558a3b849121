#include "exchange/name_uuid.h"

#include <algorithm>
#include <cstddef>

#include "exchange/sha1.h"
#include "text/hex.h"

namespace addressbook {

namespace {

// Chosen at random once; every exported UID is derived from it.
constexpr std::array<std::uint8_t, 16> kNamespace = {
    0x5b, 0x0e, 0x4f, 0x5c, 0x8d, 0x2a, 0x4e, 0x61, 0x9c, 0x3b, 0x71, 0xa4, 0x0f, 0xd2, 0x86, 0x17};

}  // namespace

std::string uuid_text(std::array<std::uint8_t, 16> bytes, unsigned version) {
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0FU) | (version << 4U));
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3FU) | 0x80U);  // the RFC variant
  std::string text;
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    if (index == 4 || index == 6 || index == 8 || index == 10) {
      text.push_back('-');
    }
    append_hex(text, bytes[index]);
  }
  return text;
}

std::string name_uuid(std::string_view name) {
  std::string input(reinterpret_cast<const char*>(kNamespace.data()), kNamespace.size());
  input.append(name);
  const Sha1Digest digest = sha1(input);
  std::array<std::uint8_t, 16> bytes{};
  std::copy_n(digest.begin(), bytes.size(), bytes.begin());
  return uuid_text(bytes, 5);
}

}  // namespace addressbook
