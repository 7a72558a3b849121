#include "exchange/sha1.h"

#include <algorithm>

#include "text/hex.h"

namespace addressbook {

namespace {

std::uint32_t rotate_left(std::uint32_t value, unsigned bits) {
  return (value << bits) | (value >> (32U - bits));
}

}  // namespace

void Sha1::compress(const std::uint8_t* block) {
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
  std::uint32_t a = state_[0];
  std::uint32_t b = state_[1];
  std::uint32_t c = state_[2];
  std::uint32_t d = state_[3];
  std::uint32_t e = state_[4];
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
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
}

void Sha1::add(std::string_view bytes) {
  length_ += bytes.size();
  const auto* next = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t left = bytes.size();
  if (pending_size_ > 0) {
    const std::size_t taken = std::min(left, kBlockBytes - pending_size_);
    std::copy_n(next, taken, pending_.begin() + static_cast<std::ptrdiff_t>(pending_size_));
    pending_size_ += taken;
    next += taken;
    left -= taken;
    if (pending_size_ < kBlockBytes) {
      return;
    }
    compress(pending_.data());
    pending_size_ = 0;
  }
  for (; left >= kBlockBytes; left -= kBlockBytes, next += kBlockBytes) {
    compress(next);
  }
  std::copy_n(next, left, pending_.begin());
  pending_size_ = left;
}

Sha1Digest Sha1::finish() {
  // The last bytes, a one bit, zeros and the length in bits fill one or two more blocks.
  std::array<std::uint8_t, 2 * kBlockBytes> tail{};
  std::copy_n(pending_.begin(), pending_size_, tail.begin());
  tail[pending_size_] = 0x80;
  const std::size_t tail_size = pending_size_ + 9 <= kBlockBytes ? kBlockBytes : 2 * kBlockBytes;
  const std::uint64_t bits = length_ * 8U;
  for (std::size_t index = 0; index < 8; ++index) {
    tail[tail_size - 1 - index] = static_cast<std::uint8_t>(bits >> (8U * index));
  }
  for (std::size_t offset = 0; offset < tail_size; offset += kBlockBytes) {
    compress(tail.data() + offset);
  }
  Sha1Digest digest{};
  for (std::size_t index = 0; index < digest.size(); ++index) {
    digest[index] = static_cast<std::uint8_t>(state_[index / 4] >> (24U - 8U * (index % 4)));
  }
  return digest;
}

Sha1Digest sha1(std::string_view bytes) {
  Sha1 hash;
  hash.add(bytes);
  return hash.finish();
}

std::string hex_of(const Sha1Digest& digest) {
  std::string text;
  for (const std::uint8_t byte : digest) {
    append_hex(text, byte);
  }
  return text;
}

}  // namespace addressbook
