#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/command_line.h"
#include "app/fixed_paths.h"
#include "app/main_menu.h"
#include "app/subcommand.h"
#include "console/backend/input_bytes.h"
#include "console/backend/ncurses_terminal.h"
#include "console/backend/output_bytes.h"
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

// Whether a standard stream could take everything written to it, once what it holds is out.
bool written(std::ostream& stream) {
  stream.flush();
  return static_cast<bool>(stream);
}

// A status that says so when a message or an answer could not be written: the program's own
// failure status, trouble, unless the status says worse already.
int with_output_failures(int status, int trouble, std::ostream& out) {
  const bool out_written = written(out);
  const bool err_written = written(std::cerr);
  return out_written && err_written ? status : std::max(status, trouble);
}

// Scripted use: the menu loop on standard input's keys, every screen to standard output.
int run_scripted(const addressbook::AppSetup& setup) {
  using namespace addressbook;
  // Nobody watches, so waits take no time and screens go out as text. Standard output then
  // buffers on its own, and a read takes whatever has arrived.
  std::ios::sync_with_stdio(false);
  InputBytes bytes(STDIN_FILENO);
  std::istream script(&bytes);
  PipedInput piped(script, std::cout);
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
  if (bytes.error() != 0) {
    // The keys end there, as at the end of input: nothing is saved.
    report(std::string("cannot read standard input: ") + std::strerror(bytes.error()));
    return kStatusEndOfInput;
  }
  if (ending.input_ended) {
    // A script that stops before the exit dialog saves nothing, and says so.
    report("end of input");
    return kStatusEndOfInput;
  }
  return ending.status;
}

// The address book on the terminal, which it gives back in good order on every way out.
int run_on_terminal(const addressbook::AppSetup& setup) {
  using namespace addressbook;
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

// What the command line asks for, start to end: the exit status. failure_status is set, as
// soon as it is known, to the status an unexpected error is to end with.
int run_program(std::span<char*> argv, int& failure_status) {
  using namespace addressbook;
  const std::vector<std::string_view> arguments(argv.begin() + 1, argv.end());
  const CommandLine command_line = parse_command_line(arguments);
  // Answers and subcommands write standard output through a buffer that keeps why a write
  // failed, so the failure is said with its reason; the address book's screens do not.
  OutputBytes output_bytes(STDOUT_FILENO);
  std::ostream output(&output_bytes);
  if (const auto status = answer_command_line(command_line, output, std::cerr)) {
    if (!written(output)) {
      report(std::string("cannot write standard output: ") + std::strerror(output_bytes.error()));
    }
    return with_output_failures(*status, kStatusUsageError, output);
  }
  PosixFileOperations files;
  if (command_line.action == CommandLineAction::subcommand) {
    const std::string code_set = users_code_set();
    InputBytes input_bytes(STDIN_FILENO);
    std::istream input(&input_bytes);
    const CommandStreams streams{
        input, output, std::cerr, code_set, &input_bytes.error(), &output_bytes.error()};
    return with_output_failures(run_subcommand(command_line.arguments, streams, files),
                                kStatusUsageOrFile, output);
  }
  failure_status = kStatusEndOfInput;
  const AppSetup setup{host_path_of_drive_path(share_folder_of_executable(own_executable(argv[0])),
                                               kIntroductionPath),
                       files};
  const int status = isatty(STDIN_FILENO) == 0 ? run_scripted(setup) : run_on_terminal(setup);
  return with_output_failures(status, kStatusEndOfInput, std::cout);
}

}  // namespace

int main(int argc, char* argv[]) {
  // A write past the file size limit then fails with an error the save reports and undoes,
  // in every way the program runs, instead of ending it with the table unsaved.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, nullptr);
  int failure_status = addressbook::kStatusUsageError;
  // The net under every mended call: whatever still throws ends here, after the unwinding
  // has given the terminal back, with one line saying what failed.
  try {
    return run_program(std::span<char*>(argv, static_cast<std::size_t>(argc)), failure_status);
  } catch (const std::bad_alloc&) {
    report("stopped: out of memory");
  } catch (const std::exception& error) {
    report(std::string("stopped by an error: ") + error.what());
  } catch (...) {
    report("stopped by an unknown error");
  }
  return failure_status;
}
