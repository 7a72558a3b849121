// Any bytes a terminal or a script may send, in any cutting into reads: the decoder gives the
// same keys whatever the cutting, never holds more than its look-ahead, and every code it
// gives is a character, a scan code behind its 0, or the code of a key without one. Keys put
// together from known pieces come out as exactly those keys: no byte of a sequence or of a
// broken character ever stands for a key of its own.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend/key_decoder.h"
#include "fuzz/fuzz_input.h"

namespace {

using namespace addressbook;
using Keys = std::vector<KeyCode>;
using Milliseconds = KeyDecoder::Milliseconds;

void require(bool condition) {
  if (!condition) std::abort();
}

// The bytes fed in reads whose lengths come from cuts (0 means one more byte, the rest at
// once when cuts run out); the held bytes are expired at the end.
Keys decode(std::string_view bytes, fuzzing::FuzzInput& cuts) {
  KeyDecoder decoder;
  KeyQueue keys;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t length = cuts.done() ? bytes.size() - at : 1 + cuts.byte() % 16;
    if (length > bytes.size() - at) length = bytes.size() - at;
    decoder.feed(bytes.substr(at, length), Milliseconds{0}, keys);
    require(decoder.held() <= KeyDecoder::kLookAhead);
    at += length;
  }
  decoder.expire(keys);
  require(decoder.held() == 0 && !decoder.expiry().has_value());
  return Keys(keys.begin(), keys.end());
}

void require_well_formed(const Keys& keys) {
  for (std::size_t index = 0; index < keys.size(); ++index) {
    require(keys[index] <= 0xFF || keys[index] == kKeyWithoutCode);
    if (keys[index] == kKeyExtended) {
      require(index + 1 < keys.size() && keys[index + 1] != 0 && keys[index + 1] <= 0xFF);
      ++index;
    }
  }
}

struct Piece {
  std::string_view bytes;
  Keys codes;
};

constexpr KeyCode kNone = kKeyWithoutCode;
const Piece kPieces[] = {
    {"a", {'a'}},
    {"7", {'7'}},
    {"\r", {13}},
    {"\x7f", {8}},
    {"\x01", {1}},
    {"\xc3\xa9", {0x82}},
    {"\xe2\x82\xac", {kNone}},
    {"\xf0\x9f\x98\x80", {kNone}},
    {"\xff", {kNone}},
    {"\xc0", {kNone}},
    {"\x80", {kNone}},
    {"\xed\xa0\x80", {kNone, kNone, kNone}},
    {"\x1b[A", {0, 72}},
    {"\x1bOB", {0, 80}},
    {"\x1b[1;5C", {0, 116}},
    {"\x1bOP", {0, 59}},
    {"\x1b[15;2~", {0, 88}},
    {"\x1b[[A", {0, 59}},
    {"\x1b[Z", {0, 15}},
    {"\x1b[97;3u", {0, 30}},
    {"\x1b[200~", {kNone}},
    {"\x1b\x1b[A", {0, 152}},
    {"\x1bx", {0, 45}},
    {"\x1b[7^", {0, 119}},
    {"\x1b[3$", {0, 83}},
    {"\x1bOr", {0, 80}},
    {"\x1b[?1;2c", {kNone}},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzzing::FuzzInput input(data, size);
  if (input.byte() % 2 == 0) {
    // Raw bytes: the first half of the rest is what the terminal sent, the second half says
    // where the reads end.
    const std::size_t half = (size - 1) / 2;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, half);
    fuzzing::FuzzInput cuts(data + 1 + half, size - 1 - half);
    fuzzing::FuzzInput no_cuts(nullptr, 0);
    const Keys whole = decode(bytes, no_cuts);
    require_well_formed(whole);
    require(decode(bytes, cuts) == whole);
    return 0;
  }
  // Known pieces one after another, cut into reads by the bytes left over.
  std::string bytes;
  Keys expected;
  const std::size_t count = input.byte() % 64;
  for (std::size_t index = 0; index < count && !input.done(); ++index) {
    const Piece& piece = kPieces[input.byte() % std::size(kPieces)];
    bytes += piece.bytes;
    expected.insert(expected.end(), piece.codes.begin(), piece.codes.end());
  }
  require(decode(bytes, input) == expected);
  return 0;
}
