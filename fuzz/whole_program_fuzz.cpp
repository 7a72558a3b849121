// Any key sequence into the real menu loop, with a virtual clock and a private folder for
// files. At every key wait the entry table keeps its invariants.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/main_menu.h"
#include "console/clock.h"
#include "console/program_exit.h"
#include "files/posix_file_operations.h"
#include "tests/support/string_keys.h"

namespace {

using namespace addressbook;

void require(bool condition) {
  if (!condition) std::abort();
}

void check_table(const EntryTable& table) {
  require(table.add_count >= 0 && table.add_count <= kMaxEntries);
  for (int row = 0; row < table.add_count; ++row) {
    const auto index = static_cast<std::size_t>(row);
    require(table.name[index].view().size() <= kNameLimit);
    require(table.add[index].view().size() <= kAddressLimit);
  }
}

// Checks the table whenever the program waits for a key.
class CheckingKeys final : public KeySource {
 public:
  CheckingKeys(const std::string& codes, const EntryTable& table) : keys_(codes), table_(table) {}
  bool read_keys(KeyQueue& queue) override {
    check_table(table_);
    return keys_.read_keys(queue);
  }

 private:
  testing::StringKeys keys_;
  const EntryTable& table_;
};

// Every run starts in the same empty folder, so a run never sees files of another. The folder
// goes when the fuzzer ends normally; after a crash it stays, with the files of that input.
class PrivateFolder {
 public:
  PrivateFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "addressbook-fuzz-XXXXXX");
    require(mkdtemp(pattern.data()) != nullptr);
    path_ = pattern;
  }
  ~PrivateFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const std::filesystem::path& private_folder() {
  static const PrivateFolder folder;
  return folder.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& folder = private_folder();
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::filesystem::remove_all(entry.path());
  }
  // The fuzzer's own paths are relative to the folder it started in: go back there after.
  const std::filesystem::path start_folder = std::filesystem::current_path();
  require(chdir(folder.c_str()) == 0);

  // Without a slash every typed path names a file in the private folder.
  std::string codes(reinterpret_cast<const char*>(data), size);
  for (char& code : codes) {
    if (code == '/') code = '_';
  }
  auto state = std::make_unique<AppState>();
  CheckingKeys keys(codes, state->table);
  testing::NullDisplay display;
  PosixFileOperations files;
  VirtualClock clock;
  Console console(display, keys, clock);
  try {
    run_address_book(console, *state, AppSetup{folder / "introd.txt", files});
  } catch (const ProgramExit&) {
  }
  check_table(state->table);
  require(chdir(start_folder.c_str()) == 0);
  return 0;
}
