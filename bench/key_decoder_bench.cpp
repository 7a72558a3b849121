// The key decoder's own work on what a terminal sends: a 1 MiB paste, of letters and of text
// beyond ASCII, in the 4096-byte reads the terminal takes, each read's codes handed on.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/backend/key_decoder.h"

namespace {

using namespace addressbook;

constexpr std::size_t kPasteBytes = std::size_t{1} << 20;
constexpr std::size_t kReadBytes = 4096;

std::string paste_of(std::string_view pattern) {
  std::string paste;
  paste.reserve(kPasteBytes + pattern.size());
  while (paste.size() < kPasteBytes) paste.append(pattern);
  paste.resize(kPasteBytes);
  return paste;
}

void decode_in_reads(benchmark::State& state, const std::string& paste) {
  for (auto _ : state) {
    KeyDecoder decoder;
    KeyQueue keys;
    for (std::size_t at = 0; at < paste.size(); at += kReadBytes) {
      decoder.feed(std::string_view(paste).substr(at, kReadBytes), KeyDecoder::Milliseconds{0},
                   keys);
      benchmark::DoNotOptimize(keys.back());
      keys.clear();
    }
    decoder.expire(keys);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(paste.size()));
}

void BM_DecodeAsciiPasteMebibyte(benchmark::State& state) {
  decode_in_reads(state, paste_of("abcdefghijklmnopqrstuvwxyz"));
}
BENCHMARK(BM_DecodeAsciiPasteMebibyte)->Unit(benchmark::kMillisecond);

// Letters of the code page beyond ASCII among ASCII, two bytes each in UTF-8.
void BM_DecodeUtf8PasteMebibyte(benchmark::State& state) {
  decode_in_reads(state, paste_of("M\xC3\xBCller, Caf\xC3\xA9 \xC3\x85sa; "));
}
BENCHMARK(BM_DecodeUtf8PasteMebibyte)->Unit(benchmark::kMillisecond);

}  // namespace
