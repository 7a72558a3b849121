#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace addressbook {

using Sha1Digest = std::array<std::uint8_t, 20>;

// The SHA-1 digest of bytes that come in pieces, a file read chunk by chunk say.
class Sha1 {
 public:
  void add(std::string_view bytes);
  // The digest of every byte added; nothing may be added afterwards.
  Sha1Digest finish();

 private:
  static constexpr std::size_t kBlockBytes = 64;
  void compress(const std::uint8_t* block);

  std::array<std::uint32_t, 5> state_ = {0x67452301U, 0xEFCDAB89U, 0x98BADCFEU, 0x10325476U,
                                         0xC3D2E1F0U};
  std::array<std::uint8_t, kBlockBytes> pending_{};
  std::size_t pending_size_ = 0;
  std::uint64_t length_ = 0;  // bytes added
};

// The SHA-1 digest of bytes.
Sha1Digest sha1(std::string_view bytes);

// A digest as 40 lower-case hex digits.
std::string hex_of(const Sha1Digest& digest);

}  // namespace addressbook
