#pragma once

#include <signal.h>

#include <array>
#include <memory>
#include <string>

#include "console/backend/key_decoder.h"
#include "console/backend/size_notice.h"
#include "console/display.h"
#include "console/key_source.h"
#include "console/screen_model.h"

namespace addressbook {

// The real terminal: shows the screen model with the PC palette and code page through
// ncursesw, and reads the terminal's bytes itself, decoding them into the codes the program
// expects. While it exists the terminal is in program mode; its destructor, and every signal
// that would end the process, give the terminal back with the last screen left in view and
// the cursor on the row below it. While the terminal is smaller than the screen, a notice
// stands in for it and keys are refused, except x twice, which leaves without saving.
class NcursesTerminal final : public Display, public KeySource {
 public:
  // Nothing, with the reason in error, when the terminal cannot be set up.
  static std::unique_ptr<NcursesTerminal> open(std::string& error);
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  void present(const ScreenModel& screen) override;
  void present_before_keys(const ScreenModel& screen) override;
  void bell() override { bell_pending_ = true; }
  bool read_keys(KeyQueue& queue) override;
  // Whether input ended because x was pressed twice behind the size notice.
  bool left_from_size_notice() const { return left_from_notice_; }

 private:
  NcursesTerminal();
  void set_up_colours();
  bool too_small() const;
  void draw(const ScreenModel& screen, bool everything);
  // Keeps the screen as the one to show and to leave behind.
  void remember(const ScreenModel& screen);
  void draw_latest();
  static bool key_waiting();
  void show_size_notice();
  void follow_size();
  void take_pending(KeyQueue& queue);

  KeyDecoder decoder_;
  KeyQueue pending_;         // decoded, not yet handed to the program
  sigset_t waiting_mask_{};  // the signal mask while waiting for input
  NoticeKeys notice_keys_;
  bool left_from_notice_ = false;
  ScreenModel latest_;       // the model as last presented
  bool remembered_ = false;  // latest_ holds a presented model
  ScreenModel shown_;        // what the terminal holds now
  bool shown_valid_ = false;
  bool undrawn_ = false;  // latest_ waits to be drawn until no key is waiting
  bool bell_pending_ = false;
  std::array<int, 256> pair_of_attribute_{};
  std::array<unsigned, 256> flags_of_attribute_{};
};

}  // namespace addressbook
