// How long a save of 100 long entries takes, "w" and "a", and "w" of a book shared through an
// access list with an attribute of its own, beside two plain ways of writing the same bytes in
// the same run: one write per record into the file itself, as a save did before it was made
// all or nothing, and the one write and flush that no durable save can go below. The files
// live in a fresh folder under /tmp, removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "dbfile/record_format.h"
#include "dbfile/save_file.h"
#include "files/posix_file_operations.h"

namespace {

using namespace addressbook;
namespace fs = std::filesystem;

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "addressbook-save-bench-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) {
      std::abort();
    }
    path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  fs::path operator/(const char* name) const { return path_ / name; }

 private:
  fs::path path_;
};

// A full table of the longest texts and 15-digit numbers.
std::unique_ptr<EntryTable> full_table() {
  auto table = std::make_unique<EntryTable>();
  for (int row = 0; row < kMaxEntries; ++row) {
    store_row(*table, static_cast<std::size_t>(row),
              std::string(kNameLimit, static_cast<char>('a' + row % 26)),
              std::string(kAddressLimit, 'x'), 555123456789000 + row);
  }
  table->add_count = kMaxEntries;
  return table;
}

// Each record apart, for the baselines that write them one by one: the library's records_of
// cut at each record's CR LF.
std::vector<std::string> record_lines(const EntryTable& table) {
  const std::string bytes = records_of(table);
  std::vector<std::string> records;
  for (std::size_t begin = 0; begin < bytes.size();) {
    const std::size_t end = bytes.find('\n', begin) + 1;
    records.push_back(bytes.substr(begin, end - begin));
    begin = end;
  }
  return records;
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void BM_SaveReplace(benchmark::State& state) {
  const BenchFolder folder;
  const auto table = full_table();
  PosixFileOperations files;
  const std::string path = (folder / "book.txt").string();
  for (auto _ : state) {
    if (save_database(files, *table, path, SaveMode::replace) != SaveOutcome::saved) {
      state.SkipWithError("save failed");
    }
  }
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(path));
}
BENCHMARK(BM_SaveReplace)->Unit(benchmark::kMicrosecond);

// The access list of a book another user may write too: user::rw- user:65534:rw- group::r--
// mask::rw- other::---, as the system stores it.
const std::string kSharedList{
    "\x02\x00\x00\x00"
    "\x01\x00\x06\x00\xff\xff\xff\xff"
    "\x02\x00\x06\x00\xfe\xff\x00\x00"
    "\x04\x00\x04\x00\xff\xff\xff\xff"
    "\x10\x00\x06\x00\xff\xff\xff\xff"
    "\x20\x00\x00\x00\xff\xff\xff\xff",
    44};

void BM_SaveReplaceSharedBook(benchmark::State& state) {
  const BenchFolder folder;
  const auto table = full_table();
  PosixFileOperations files;
  const std::string path = (folder / "book.txt").string();
  write_file(path, records_of(*table));
  const std::string note = "shared with the family";
  if (::setxattr(path.c_str(), "system.posix_acl_access", kSharedList.data(), kSharedList.size(),
                 0) != 0 ||
      ::setxattr(path.c_str(), "user.note", note.data(), note.size(), 0) != 0) {
    state.SkipWithError("the file system keeps no access lists or attributes of users");
    return;
  }
  for (auto _ : state) {
    if (save_database(files, *table, path, SaveMode::replace) != SaveOutcome::saved) {
      state.SkipWithError("save failed");
    }
  }
  state.counters["attributes_kept"] =
      ::getxattr(path.c_str(), "user.note", nullptr, 0) > 0 ? 1.0 : 0.0;
}
BENCHMARK(BM_SaveReplaceSharedBook)->Unit(benchmark::kMicrosecond);

// Onto a file of 100 records, put back before each save.
void BM_SaveAppend(benchmark::State& state) {
  const BenchFolder folder;
  const auto table = full_table();
  const std::string old = records_of(*table);
  PosixFileOperations files;
  const std::string path = (folder / "book.txt").string();
  for (auto _ : state) {
    state.PauseTiming();
    write_file(path, old);
    state.ResumeTiming();
    if (save_database(files, *table, path, SaveMode::append) != SaveOutcome::saved) {
      state.SkipWithError("save failed");
    }
  }
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(path));
}
BENCHMARK(BM_SaveAppend)->Unit(benchmark::kMicrosecond);

// The file emptied and written one record at a time, then flushed: fast, but a save cut off
// part-way leaves part of the records.
void BM_BaselineWritePerRecord(benchmark::State& state) {
  const BenchFolder folder;
  const std::vector<std::string> records = record_lines(*full_table());
  const fs::path path = folder / "book.txt";
  for (auto _ : state) {
    const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (const std::string& record : records) {
      benchmark::DoNotOptimize(::write(handle, record.data(), record.size()));
    }
    ::fsync(handle);
    ::close(handle);
  }
}
BENCHMARK(BM_BaselineWritePerRecord)->Unit(benchmark::kMicrosecond);

void BM_BaselineOneWriteAndFlush(benchmark::State& state) {
  const BenchFolder folder;
  const std::string bytes = records_of(*full_table());
  const fs::path path = folder / "book.txt";
  for (auto _ : state) {
    const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    benchmark::DoNotOptimize(::write(handle, bytes.data(), bytes.size()));
    ::fsync(handle);
    ::close(handle);
  }
}
BENCHMARK(BM_BaselineOneWriteAndFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
