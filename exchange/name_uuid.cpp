#include "exchange/name_uuid.h"

#include <cstddef>

namespace addressbook {

namespace {

// Chosen at random once; every exported UID is derived from it.
constexpr std::array<std::uint8_t, 16> kNamespace = {
    0x5b, 0x0e, 0x4f, 0x5c, 0x8d, 0x2a, 0x4e, 0x61, 0x9c, 0x3b, 0x71, 0xa4, 0x0f, 0xd2, 0x86, 0x17};

constexpr std::size_t kBlockBytes = 64;

std::uint32_t rotate_left(std::uint32_t value, unsigned bits) {
  return (value << bits) | (value >> (32U - bits));
}

void compress(std::array<std::uint32_t, 5>& state, const std::uint8_t* block) {
  std::array<std::uint32_t, 80> words{};
  for (std::size_t index = 0; index < 16; ++index) {
    words[index] = static_cast<std::uint32_t>(block[4 * index]) << 24U |
                   static_cast<std::uint32_t>(block[4 * index + 1]) << 16U |
                   static_cast<std::uint32_t>(block[4 * index + 2]) << 8U |
                   static_cast<std::uint32_t>(block[4 * index + 3]);
  }
  for (std::size_t index = 16; index < words.size(); ++index) {
    words[index] =
        rotate_left(words[index - 3] ^ words[index - 8] ^ words[index - 14] ^ words[index - 16], 1);
  }
  std::uint32_t a = state[0];
  std::uint32_t b = state[1];
  std::uint32_t c = state[2];
  std::uint32_t d = state[3];
  std::uint32_t e = state[4];
  for (std::size_t index = 0; index < words.size(); ++index) {
    std::uint32_t mix = 0;
    std::uint32_t constant = 0;
    if (index < 20) {
      mix = (b & c) | (~b & d);
      constant = 0x5A827999U;
    } else if (index < 40) {
      mix = b ^ c ^ d;
      constant = 0x6ED9EBA1U;
    } else if (index < 60) {
      mix = (b & c) | (b & d) | (c & d);
      constant = 0x8F1BBCDCU;
    } else {
      mix = b ^ c ^ d;
      constant = 0xCA62C1D6U;
    }
    const std::uint32_t next = rotate_left(a, 5) + mix + e + constant + words[index];
    e = d;
    d = c;
    c = rotate_left(b, 30);
    b = a;
    a = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

}  // namespace

std::array<std::uint8_t, 20> sha1(std::string_view bytes) {
  std::array<std::uint32_t, 5> state = {0x67452301U, 0xEFCDAB89U, 0x98BADCFEU, 0x10325476U,
                                        0xC3D2E1F0U};
  std::size_t position = 0;
  for (; bytes.size() - position >= kBlockBytes; position += kBlockBytes) {
    compress(state, reinterpret_cast<const std::uint8_t*>(bytes.data() + position));
  }
  // The last bytes, a one bit, zeros and the length in bits fill one or two more blocks.
  std::array<std::uint8_t, 2 * kBlockBytes> tail{};
  const std::size_t rest = bytes.size() - position;
  for (std::size_t index = 0; index < rest; ++index) {
    tail[index] = static_cast<std::uint8_t>(bytes[position + index]);
  }
  tail[rest] = 0x80;
  const std::size_t tail_size = rest + 9 <= kBlockBytes ? kBlockBytes : 2 * kBlockBytes;
  const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8U;
  for (std::size_t index = 0; index < 8; ++index) {
    tail[tail_size - 1 - index] = static_cast<std::uint8_t>(bits >> (8U * index));
  }
  for (std::size_t offset = 0; offset < tail_size; offset += kBlockBytes) {
    compress(state, tail.data() + offset);
  }
  std::array<std::uint8_t, 20> digest{};
  for (std::size_t index = 0; index < digest.size(); ++index) {
    digest[index] = static_cast<std::uint8_t>(state[index / 4] >> (24U - 8U * (index % 4)));
  }
  return digest;
}

std::string name_uuid(std::string_view name) {
  std::string input(reinterpret_cast<const char*>(kNamespace.data()), kNamespace.size());
  input.append(name);
  std::array<std::uint8_t, 20> digest = sha1(input);
  digest[6] = static_cast<std::uint8_t>((digest[6] & 0x0FU) | 0x50U);  // version 5
  digest[8] = static_cast<std::uint8_t>((digest[8] & 0x3FU) | 0x80U);  // the RFC variant
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t index = 0; index < 16; ++index) {
    if (index == 4 || index == 6 || index == 8 || index == 10) {
      text.push_back('-');
    }
    text.push_back(kDigits[digest[index] >> 4U]);
    text.push_back(kDigits[digest[index] & 0x0FU]);
  }
  return text;
}

}  // namespace addressbook
