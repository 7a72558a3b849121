#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/command_line.h"
#include "app/fixed_paths.h"
#include "app/main_menu.h"
#include "app/subcommand.h"
#include "console/backend/ncurses_terminal.h"
#include "console/backend/piped_input.h"
#include "console/clock.h"
#include "console/program_exit.h"
#include "files/posix_file_operations.h"
#include "text/code_set.h"

namespace {

constexpr int kStatusEndOfInput = 1;
constexpr int kStatusNoTerminal = 2;

// The program's own file, to find its data beside it. /proc/self/exe is Linux's; elsewhere,
// or without /proc, the name it was started by serves when that holds a folder.
std::filesystem::path own_executable(const char* started_as) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return path;
  const std::string_view name = started_as != nullptr ? started_as : "";
  if (name.find('/') != std::string_view::npos) {
    path = std::filesystem::absolute(std::filesystem::path(name), error);
    if (!error) return path;
  }
  return std::filesystem::path("addressbook");
}

void report(std::string_view message) {
  addressbook::say(std::cerr, message);
}

// The menu loop until the program ends; the way it ended.
addressbook::ProgramExit run(addressbook::Display& display, addressbook::KeySource& keys,
                             addressbook::Clock& clock, const addressbook::AppSetup& setup) {
  using namespace addressbook;
  Console console(display, keys, clock);
  auto state = std::make_unique<AppState>();
  try {
    run_address_book(console, *state, setup);
  } catch (const ProgramExit& exit) {
    return exit;
  }
  return ProgramExit{};
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace addressbook;
  // A write past the file size limit then fails with an error the save reports and undoes,
  // in every way the program runs, instead of ending it with the table unsaved.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, nullptr);
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const CommandLine command_line = parse_command_line(arguments);
  if (const auto status = answer_command_line(command_line, std::cout, std::cerr)) {
    return *status;
  }
  PosixFileOperations files;
  if (command_line.action == CommandLineAction::subcommand) {
    const std::string code_set = users_code_set();
    return run_subcommand(command_line.arguments, {std::cin, std::cout, std::cerr, code_set},
                          files);
  }
  const AppSetup setup{host_path_of_drive_path(share_folder_of_executable(own_executable(argv[0])),
                                               kIntroductionPath),
                       files};
  if (isatty(STDIN_FILENO) == 0) {
    // A script: nobody watches, so waits take no time and screens go out as text. The
    // streams then buffer on their own, and a read takes whatever has arrived.
    std::ios::sync_with_stdio(false);
    PipedInput piped(std::cin, std::cout);
    VirtualClock clock;
    const ProgramExit ending = run(piped, piped, clock, setup);
    errno = 0;
    std::cout.flush();
    // Like any filter, a transcript that could not be written is a failure.
    int write_error = piped.write_error();
    if (write_error == 0 && !std::cout) write_error = errno != 0 ? errno : EIO;
    if (write_error != 0) {
      report(std::string("cannot write standard output: ") + std::strerror(write_error));
      return kStatusEndOfInput;
    }
    if (ending.input_ended) {
      // A script that stops before the exit dialog saves nothing, and says so.
      report("end of input");
      return kStatusEndOfInput;
    }
    return ending.status;
  }
  if (isatty(STDOUT_FILENO) == 0) {
    report(
        "standard output is not a terminal; to run without one, give the keys on standard input");
    return kStatusNoTerminal;
  }
  std::string error;
  std::unique_ptr<NcursesTerminal> terminal = NcursesTerminal::open(error);
  if (!terminal) {
    report(error);
    return kStatusNoTerminal;
  }
  SteadyClock clock;
  const ProgramExit ending = run(*terminal, *terminal, clock, setup);
  const bool left_from_size_notice = terminal->left_from_size_notice();
  terminal.reset();  // gives the terminal back before anything more is said
  if (!ending.input_ended) return ending.status;
  if (left_from_size_notice) {
    // The user's own choice, as the notice offers it: no failure.
    report("left without saving: the terminal was smaller than 80x25");
    return 0;
  }
  report("end of input");  // the terminal went away
  return kStatusEndOfInput;
}
