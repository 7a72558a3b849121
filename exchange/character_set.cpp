#include "exchange/character_set.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "text/utf8.h"

namespace addressbook {

namespace {

// An iconv descriptor, closed on every way out.
class Converter {
 public:
  explicit Converter(const std::string& from) : handle_(iconv_open("UTF-8", from.c_str())) {}
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() {
    if (opened()) iconv_close(handle_);
  }
  // iconv_open says it failed with (iconv_t)-1.
  bool opened() const { return reinterpret_cast<std::intptr_t>(handle_) != -1; }
  iconv_t handle() const { return handle_; }

 private:
  iconv_t handle_;
};

constexpr int kNotBase64 = -1;
constexpr int kSkipped = -2;

int base64_value(char byte) {
  if (byte >= 'A' && byte <= 'Z') return byte - 'A';
  if (byte >= 'a' && byte <= 'z') return byte - 'a' + 26;
  if (byte >= '0' && byte <= '9') return byte - '0' + 52;
  if (byte == '+' || byte == '-') return 62;  // '-' and '_': the URL-safe alphabet
  if (byte == '/' || byte == '_') return 63;
  if (byte == '\r' || byte == '\n' || byte == '=') return kSkipped;
  return kNotBase64;
}

}  // namespace

std::optional<std::string> utf8_from_character_set(std::string_view bytes, const std::string& name,
                                                   bool& invalid) {
  const Converter converter(name);
  if (!converter.opened()) return std::nullopt;
  std::string text;
  std::array<char, 256> out{};
  // iconv's input pointer is not const on every system.
  std::string in_bytes(bytes);
  char* in = in_bytes.data();
  std::size_t in_left = in_bytes.size();
  while (true) {
    char* out_next = out.data();
    std::size_t out_left = out.size();
    const std::size_t done = in_left == 0
                                 ? iconv(converter.handle(), nullptr, nullptr, &out_next, &out_left)
                                 : iconv(converter.handle(), &in, &in_left, &out_next, &out_left);
    text.append(out.data(), static_cast<std::size_t>(out_next - out.data()));
    if (done != static_cast<std::size_t>(-1)) {
      if (in_left == 0) break;
      continue;
    }
    if (errno == E2BIG) continue;
    // A byte that is no text in the set, or a character cut short at the end.
    invalid = true;
    append_utf8(text, kReplacementCharacter);
    if (errno != EILSEQ && errno != EINVAL) break;
    if (in_left == 0) break;
    ++in;
    --in_left;
    iconv(converter.handle(), nullptr, nullptr, nullptr, nullptr);
  }
  return text;
}

std::string ascii_only(std::string_view bytes, bool& changed) {
  std::string text;
  text.reserve(bytes.size());
  for (const char byte : bytes) {
    if (static_cast<std::uint8_t>(byte) >= 0x80) {
      changed = true;
      append_utf8(text, kReplacementCharacter);
    } else {
      text.push_back(byte);
    }
  }
  return text;
}

std::optional<std::string> base64_decoded(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3 + 3);
  std::uint32_t bits = 0;
  int bit_count = 0;
  for (const char byte : text) {
    const int value = base64_value(byte);
    if (value == kSkipped) continue;
    if (value == kNotBase64) return std::nullopt;
    bits = (bits << 6U) | static_cast<std::uint32_t>(value);
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      bytes.push_back(static_cast<char>((bits >> static_cast<unsigned>(bit_count)) & 0xFFU));
    }
  }
  return bytes;
}

}  // namespace addressbook
