// Any sequence of console operations with any arguments leaves the cursor on the screen.
#include <cstdlib>

#include "console/clock.h"
#include "console/console.h"
#include "console/program_exit.h"
#include "fuzz/fuzz_input.h"

namespace {

using namespace addressbook;

class NoKeys final : public KeySource {
 public:
  bool read_keys(KeyQueue& /*queue*/) override { return false; }
};

class NoDisplay final : public Display {
 public:
  void present(const ScreenModel& /*screen*/) override {}
  void bell() override {}
};

void check(const Console& console) {
  if (!on_screen(console.screen().cursor())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::FuzzInput input(data, size);
  NoDisplay display;
  NoKeys keys;
  VirtualClock clock;
  Console console(display, keys, clock);
  while (!input.done()) {
    switch (input.byte() % 8) {
      case 0:
        console.clrscr();
        break;
      case 1:
        console.gotoxy(input.wide_int(), input.wide_int());
        break;
      case 2:
        console.gotoxy(input.small_int(), input.small_int());
        break;
      case 3:
        console.textcolor(input.wide_int());
        break;
      case 4:
        console.textbackground(input.wide_int());
        break;
      case 5:
        console.cprintf("%s", input.text(200).c_str());
        break;
      case 6:
        console.printf("%s", input.text(200).c_str());
        break;
      case 7: {
        const auto output = static_cast<Console::Output>(input.byte() % 3);
        console.write_error(output, input.text(200).c_str());
        break;
      }
    }
    check(console);
  }
  return 0;
}
