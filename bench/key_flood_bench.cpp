// How fast the program works through keys already queued: a flood of keys at the menu, and a
// paste into a prompt, as whole runs of the menu loop with a headless display.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/main_menu.h"
#include "console/clock.h"
#include "console/program_exit.h"
#include "files/posix_file_operations.h"
#include "tests/support/string_keys.h"

namespace {

using namespace addressbook;

void run_program(const std::string& keys) {
  testing::NullDisplay display;
  testing::StringKeys key_source(keys);
  VirtualClock clock;
  Console console(display, key_source, clock);
  auto state = std::make_unique<AppState>();
  try {
    PosixFileOperations files;
    run_address_book(console, *state, AppSetup{"/nonexistent", files});
  } catch (const ProgramExit&) {
  }
  benchmark::DoNotOptimize(state->table.add_count);
}

// 100,000 keys at the menu: each invalid key shows the message, the next one dismisses it.
void BM_MenuFlood100kKeys(benchmark::State& state) {
  const std::string keys(100000, 'x');
  for (auto _ : state) run_program(keys);
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_MenuFlood100kKeys)->Unit(benchmark::kMillisecond);

// A 1 MiB paste without line ends at the add dialog's name prompt: all but 79 are refused.
void BM_PasteMebibyteIntoPrompt(benchmark::State& state) {
  const std::string keys = "1" + std::string(1 << 20, 'a');
  for (auto _ : state) run_program(keys);
  state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_PasteMebibyteIntoPrompt)->Unit(benchmark::kMillisecond);

}  // namespace
