#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/fixed_paths.h"
#include "app/main_menu.h"
#include "console/backend/ncurses_terminal.h"
#include "console/clock.h"
#include "console/program_exit.h"

namespace {

constexpr int kStatusNoTerminal = 2;

std::filesystem::path own_executable() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path("addressbook") : path;
}

}  // namespace

int main() {
  using namespace addressbook;
  const AppSetup setup{
      host_path_of_drive_path(share_folder_of_executable(own_executable()), kIntroductionPath)};
  std::string error;
  std::unique_ptr<NcursesTerminal> terminal = NcursesTerminal::open(error);
  if (!terminal) {
    std::fprintf(stderr, "addressbook: %s\n", error.c_str());
    return kStatusNoTerminal;
  }
  SteadyClock clock;
  Console console(*terminal, *terminal, clock);
  auto state = std::make_unique<AppState>();
  ProgramExit ending;
  try {
    run_address_book(console, *state, setup);
  } catch (const ProgramExit& exit) {
    ending = exit;
  }
  terminal.reset();  // gives the terminal back before anything more is said
  if (!ending.message.empty()) std::fprintf(stderr, "addressbook: %s\n", ending.message.c_str());
  return ending.status;
}
