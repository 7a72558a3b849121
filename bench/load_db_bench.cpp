// How long a load of key 7 takes and how much memory it needs, for a file of 100 records and
// for files of up to 1 GiB: many records, or one single word. Both must stay flat as the file
// grows: the loader stops behind the 101st record, and a word is kept only as far as a field
// limit needs. The files are made once in a fresh folder under /tmp and removed at the end.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <system_error>

#include "commands/load_db.h"
#include "console/clock.h"
#include "console/console.h"
#include "console/program_exit.h"
#include "dbfile/record_format.h"
#include "tests/support/string_keys.h"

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

enum class Content { records, single_word, one_line_of_words };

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
    const char* kinds[] = {"records-", "word-", "line-"};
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
        if (content == Content::records) {
          block +=
              format_record("Name" + std::to_string(number % 100000), "Street", 5550000 + number);
          ++number;
        } else if (content == Content::single_word) {
          block.append(static_cast<std::size_t>(kMebibyte), 'w');
        } else {
          block += "ab cd ef gh ";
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
  try {
    LoadDB(console, table);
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

}  // namespace
