#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "console/display.h"
#include "console/key_source.h"
#include "console/screen_model.h"

namespace addressbook {

// Standard input that is not a terminal: a script. Every key read takes the next byte (a
// line feed is Enter), every line read the bytes up to the next line feed (a carriage return
// before it is dropped; a last line without a line feed still counts). Nothing is drawn:
// before each wait for keys whose screen text differs from the last one written, the screen
// goes to the transcript as 25 lines of UTF-8 text followed by a line holding a form feed,
// so a script can read every screen it answers.
class PipedInput final : public Display, public KeySource {
 public:
  PipedInput(std::istream& script, std::ostream& transcript)
      : script_(script), transcript_(transcript) {}

  void present(const ScreenModel& screen) override { latest_ = screen; }
  void bell() override {}

  bool read_keys(KeyQueue& queue) override;
  bool reads_lines() const override { return true; }
  bool read_line(std::string& line) override;

 private:
  void write_screen_if_changed();

  std::istream& script_;
  std::ostream& transcript_;
  ScreenModel latest_;
  std::uint64_t written_version_ = 0;
  bool written_any_ = false;
  std::string written_text_;
};

// A screen as the transcript shows it: 25 lines, glyphs as UTF-8, trailing blanks cut.
std::string screen_as_text(const ScreenModel& screen);

}  // namespace addressbook
