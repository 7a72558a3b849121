#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "console/backend/key_decoder.h"
#include "console/display.h"
#include "console/key_source.h"
#include "console/screen_model.h"

namespace addressbook {

// Standard input that is not a terminal: a script. Its bytes are the bytes a terminal would
// send, decoded the same way ("\x1b[A" is the cursor-up key), except that a line feed is
// Enter. A line read takes the keys up to the next line feed (a carriage return before it is
// dropped; a last line without a line feed still counts), editing it as typing would, and
// keeps no more than a typed line holds however long the line is. Nothing is drawn: before
// each wait for keys whose screen text differs from the last one written, the screen goes to
// the transcript as 25 lines of UTF-8 text followed by a line holding a form feed, so a
// script can read every screen it answers. Once the transcript cannot be written, input
// ends, and write_error() tells why.
class PipedInput final : public Display, public KeySource {
 public:
  PipedInput(std::istream& script, std::ostream& transcript)
      : script_(script), transcript_(transcript) {}

  void present(const ScreenModel& screen) override { latest_ = screen; }
  void bell() override {}

  bool read_keys(KeyQueue& queue) override;
  bool reads_lines() const override { return true; }
  bool read_line(std::string& line) override;

  // The error number of the first failed write to the transcript; 0 while none failed.
  int write_error() const { return write_error_; }

 private:
  void write_screen_if_changed();
  // Feeds the next byte to the decoder; false at the end of the script.
  bool decode_next_byte();

  std::istream& script_;
  std::ostream& transcript_;
  KeyDecoder decoder_;
  KeyQueue decoded_;  // codes decoded and not yet handed on
  ScreenModel latest_;
  std::uint64_t written_version_ = 0;
  bool written_any_ = false;
  std::string written_text_;
  int write_error_ = 0;
};

// A screen as the transcript shows it: 25 lines, glyphs as UTF-8, trailing blanks cut.
std::string screen_as_text(const ScreenModel& screen);

}  // namespace addressbook
