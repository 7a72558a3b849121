// How long a load of key 7 takes and how much memory it needs, for a file of 100 records and
// for files of up to 1 GiB: many records, or one single word. Both must stay flat as the file
// grows: the loader stops behind the 101st record, and a word is kept only as far as a field
// limit needs. White space, which holds no record, is read at memory speed: 512 MiB of blank
// lines, or of lines of blanks and tabs, loaded beside reading the same file and scanned beside
// memchr and a plain loop over the same bytes. The files are made once in a fresh folder
// under /tmp and removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "commands/load_db.h"
#include "console/clock.h"
#include "console/console.h"
#include "console/program_exit.h"
#include "dbfile/record_format.h"
#include "tests/support/string_keys.h"
#include "text/white_space.h"

namespace {

// Heap bytes in use and their high-water mark, counted by the replaced operator new below. The
// one piece of global state here: allocation has no other place to report to.
std::atomic<std::size_t> heap_in_use{0};
std::atomic<std::size_t> heap_peak{0};

void note_allocation(void* block) {
  const std::size_t in_use = heap_in_use += malloc_usable_size(block);
  std::size_t peak = heap_peak.load();
  while (in_use > peak && !heap_peak.compare_exchange_weak(peak, in_use)) {
  }
}

void* allocate(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  note_allocation(block);
  return block;
}

void release(void* block) {
  if (block == nullptr) {
    return;
  }
  heap_in_use -= malloc_usable_size(block);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void operator delete(void* block) noexcept {
  release(block);
}
void operator delete[](void* block) noexcept {
  release(block);
}
void operator delete(void* block, std::size_t /*size*/) noexcept {
  release(block);
}
void operator delete[](void* block, std::size_t /*size*/) noexcept {
  release(block);
}

namespace {

using namespace addressbook;
namespace fs = std::filesystem;

constexpr std::int64_t kMebibyte = std::int64_t{1} << 20;
constexpr std::int64_t kGibibyte = std::int64_t{1} << 30;

enum class Content { records, single_word, one_line_of_words, blank_lines, white_space_lines };

// A line of nothing but white space, as a file of them repeats it.
constexpr std::string_view kWhiteSpaceLine = "  \t \r\n";

// The benchmark's files, made on first use and removed with their folder at the end.
class BenchFiles {
 public:
  BenchFiles() {
    std::string pattern = (fs::temp_directory_path() / "addressbook-load-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::abort();
    }
    folder_ = pattern;
  }
  ~BenchFiles() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  BenchFiles(const BenchFiles&) = delete;
  BenchFiles& operator=(const BenchFiles&) = delete;

  // Exactly 100 records, as a full table saves them.
  const fs::path& hundred_records() {
    if (hundred_.empty()) {
      hundred_ = folder_ / "hundred.txt";
      std::ofstream out(hundred_, std::ios::binary);
      for (int number = 0; number < 100; ++number) {
        out << format_record("Name" + std::to_string(number), "Street", 5550000 + number);
      }
    }
    return hundred_;
  }

  const fs::path& file(Content content, std::int64_t size) {
    const auto key = std::make_pair(content, size);
    auto found = made_.find(key);
    if (found != made_.end()) {
      return found->second;
    }
    const char* kinds[] = {"records-", "word-", "line-", "blank-", "spaces-"};
    const fs::path path =
        folder_ / (kinds[static_cast<int>(content)] + std::to_string(size) + ".txt");
    make(path, content, size);
    return made_.emplace(key, path).first->second;
  }

 private:
  static void make(const fs::path& path, Content content, std::int64_t size) {
    std::ofstream out(path, std::ios::binary);
    std::string block;
    std::int64_t number = 0;
    for (std::int64_t written = 0; written < size;) {
      block.clear();
      while (static_cast<std::int64_t>(block.size()) < kMebibyte) {
        switch (content) {
          case Content::records:
            block +=
                format_record("Name" + std::to_string(number % 100000), "Street", 5550000 + number);
            ++number;
            break;
          case Content::single_word:
            block.append(static_cast<std::size_t>(kMebibyte), 'w');
            break;
          case Content::one_line_of_words:
            block += "ab cd ef gh ";
            break;
          case Content::blank_lines:
            block.append(static_cast<std::size_t>(kMebibyte), '\n');
            break;
          case Content::white_space_lines:
            block += kWhiteSpaceLine;
            break;
        }
      }
      const std::int64_t part =
          std::min<std::int64_t>(size - written, static_cast<std::int64_t>(block.size()));
      out.write(block.data(), part);
      written += part;
    }
  }

  fs::path folder_;
  fs::path hundred_;
  std::map<std::pair<Content, std::int64_t>, fs::path> made_;
};

BenchFiles& bench_files() {
  static BenchFiles files;
  return files;
}

// Resident memory's high-water mark: reset here, read below in KiB (0 where the system cannot
// say).
void reset_peak_resident() {
  if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
    (void)std::fputs("5", refs);
    (void)std::fclose(refs);
  }
}

long peak_resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::strtol(line.c_str() + 6, nullptr, 10);
    }
  }
  return 0;
}

// One load as the user makes it: the path, Enter, and a key for each wait that follows.
void load_once(const fs::path& path, const std::string& keys_after, EntryTable& table) {
  testing::NullDisplay display;
  testing::StringKeys keys(path.string() + "\r" + keys_after);
  VirtualClock clock;
  Console console(display, keys, clock);
  std::optional<BookVersion> loaded;
  try {
    LoadDB(console, table, loaded);
  } catch (const ProgramExit&) {
    std::abort();  // a key too few: the load did not go as expected
  }
  benchmark::DoNotOptimize(table.add_count);
}

void run_loads(benchmark::State& state, const fs::path& path, const std::string& keys_after,
               std::int16_t expected_count) {
  auto table = std::make_unique<EntryTable>();
  std::size_t heap_growth = 0;
  reset_peak_resident();
  for (auto _ : state) {
    const std::size_t before = heap_in_use.load();
    heap_peak = before;
    load_once(path, keys_after, *table);
    heap_growth = std::max(heap_growth, heap_peak.load() - before);
  }
  if (table->add_count != expected_count) {
    state.SkipWithError("unexpected number of records");
  }
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(path));
  state.counters["peak_heap_bytes"] = static_cast<double>(heap_growth);
  state.counters["peak_rss_kib"] = static_cast<double>(peak_resident_kib());
}

void BM_LoadHundredRecords(benchmark::State& state) {
  run_loads(state, bench_files().hundred_records(), "x", 100);
}
BENCHMARK(BM_LoadHundredRecords)->Unit(benchmark::kMicrosecond);

// Far more than 100 records: the first 100 are loaded, with the warning.
void BM_LoadRecordsFile(benchmark::State& state) {
  run_loads(state, bench_files().file(Content::records, state.range(0)), "x", 100);
}
BENCHMARK(BM_LoadRecordsFile)
    ->Arg(kMebibyte)
    ->Arg(64 * kMebibyte)
    ->Arg(kGibibyte)
    ->Unit(benchmark::kMicrosecond);

// One word and no white space at all: every byte must be looked at to learn that no record
// ever ends, but none of them is kept.
void BM_LoadSingleWordFile(benchmark::State& state) {
  run_loads(state, bench_files().file(Content::single_word, state.range(0)), "x", 0);
}
BENCHMARK(BM_LoadSingleWordFile)
    ->Arg(kMebibyte)
    ->Arg(64 * kMebibyte)
    ->Arg(kGibibyte)
    ->Unit(benchmark::kMillisecond);

// One line of short words and no tab: only its end could make the line one record, so the
// whole line is scanned, at memory speed once 101 records of its words are held.
void BM_LoadOneLineOfWords(benchmark::State& state) {
  run_loads(state, bench_files().file(Content::one_line_of_words, state.range(0)), "x", 100);
}
BENCHMARK(BM_LoadOneLineOfWords)
    ->Arg(kMebibyte)
    ->Arg(64 * kMebibyte)
    ->Arg(kGibibyte)
    ->Unit(benchmark::kMillisecond);

// --- White space: no record in it, so every byte must be looked at, and nothing kept. ---

constexpr std::int64_t kWhiteSpaceFileBytes = 512 * kMebibyte;
constexpr std::int64_t kWhiteSpaceBufferBytes = 64 * kMebibyte;

void for_each_white_space_content(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(static_cast<int>(Content::blank_lines))
      ->Arg(static_cast<int>(Content::white_space_lines))
      ->Unit(benchmark::kMillisecond);
}

const char* name_of(Content content) {
  return content == Content::blank_lines ? "blank lines" : "lines of blanks and tabs";
}

void BM_LoadWhiteSpaceFile(benchmark::State& state) {
  const auto content = static_cast<Content>(state.range(0));
  run_loads(state, bench_files().file(content, kWhiteSpaceFileBytes), "x", 0);
  state.SetBytesProcessed(state.iterations() * kWhiteSpaceFileBytes);
  state.SetLabel(name_of(content));
}
BENCHMARK(BM_LoadWhiteSpaceFile)->Apply(for_each_white_space_content);

// The floor of any load of the same file: reading it in the loader's chunks, each looked
// through once by memchr for a byte it does not hold.
void BM_BaselineReadWhiteSpaceFile(benchmark::State& state) {
  const auto content = static_cast<Content>(state.range(0));
  const fs::path& path = bench_files().file(content, kWhiteSpaceFileBytes);
  std::vector<char> chunk(std::size_t{64} * 1024);
  for (auto _ : state) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    off_t offset = 0;
    for (;;) {
      const ssize_t count = ::pread(descriptor, chunk.data(), chunk.size(), offset);
      if (count <= 0) {
        break;
      }
      benchmark::DoNotOptimize(std::memchr(chunk.data(), 'x', static_cast<std::size_t>(count)));
      offset += count;
    }
    ::close(descriptor);
  }
  state.SetBytesProcessed(state.iterations() * kWhiteSpaceFileBytes);
  state.SetLabel(name_of(content));
}
BENCHMARK(BM_BaselineReadWhiteSpaceFile)->Apply(for_each_white_space_content);

// The same white space in memory, for the scanner alone and its two floors.
const std::string& white_space_in_memory(Content content) {
  static std::string blank_lines;
  static std::string white_space_lines;
  std::string& bytes = content == Content::blank_lines ? blank_lines : white_space_lines;
  while (static_cast<std::int64_t>(bytes.size()) < kWhiteSpaceBufferBytes) {
    if (content == Content::blank_lines) {
      bytes.push_back('\n');
    } else {
      bytes += kWhiteSpaceLine;
    }
  }
  return bytes;
}

void BM_ScanWhiteSpace(benchmark::State& state) {
  const auto content = static_cast<Content>(state.range(0));
  const std::string_view bytes = white_space_in_memory(content);
  for (auto _ : state) {
    RecordScanner scanner(kMaxEntries + 1);
    std::size_t taken = 0;
    while (taken < bytes.size()) {
      taken += scanner.feed(bytes.substr(taken));
    }
    scanner.finish();
    benchmark::DoNotOptimize(scanner.take());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
  state.SetLabel(name_of(content));
}
BENCHMARK(BM_ScanWhiteSpace)->Apply(for_each_white_space_content);

// memchr for a byte the buffer does not hold: as fast as any look at every byte can be.
void BM_BaselineMemchrOverWhiteSpace(benchmark::State& state) {
  const auto content = static_cast<Content>(state.range(0));
  const std::string_view bytes = white_space_in_memory(content);
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::memchr(bytes.data(), 'x', bytes.size()));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
  state.SetLabel(name_of(content));
}
BENCHMARK(BM_BaselineMemchrOverWhiteSpace)->Apply(for_each_white_space_content);

// A plain loop for the first byte that is not white space, one byte at a time.
void BM_BaselinePlainLoopOverWhiteSpace(benchmark::State& state) {
  const auto content = static_cast<Content>(state.range(0));
  const std::string_view bytes = white_space_in_memory(content);
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::find_if_not(bytes.begin(), bytes.end(), is_white_space));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
  state.SetLabel(name_of(content));
}
BENCHMARK(BM_BaselinePlainLoopOverWhiteSpace)->Apply(for_each_white_space_content);

}  // namespace
