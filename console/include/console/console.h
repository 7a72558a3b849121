#pragma once

#include <cstdarg>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/attribute.h"
#include "console/clock.h"
#include "console/display.h"
#include "console/key_source.h"
#include "console/line_buffer.h"
#include "console/line_editor.h"
#include "console/screen_model.h"

#define ADDRESSBOOK_PRINTF_FORMAT(format_index) \
  __attribute__((format(printf, (format_index), (format_index) + 1)))

namespace addressbook {

// The console operations every screen is built from. Writing changes the screen model only;
// the display shows it whenever the program waits for a key, a line or the clock.
struct TypedLine;

class Console {
 public:
  Console(Display& display, KeySource& keys, Clock& clock);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  const ScreenModel& screen() const { return screen_; }
  Attribute attribute() const { return attribute_; }

  void clrscr();
  void gotoxy(int column, int row);
  void textcolor(int colour);
  void textbackground(int colour);

  // Console output: painted in the current attribute.
  void cprintf(const char* format, ...) ADDRESSBOOK_PRINTF_FORMAT(2);
  // Where a text goes: console output, standard output or the error stream.
  enum class Output { console, standard, error_stream };
  // text written with the error colour in force, then the normal colours again (textcolor 14),
  // so an error message never leaves its colour to what follows. Only console output paints
  // it; the other two take the colours the cells already have.
  void write_error(Output output, const char* text);
  void cprintf_error(const char* text) { write_error(Output::console, text); }
  // Standard output: the cells keep their colours.
  void printf(const char* format, ...) ADDRESSBOOK_PRINTF_FORMAT(2);

  // One key code without echo; a key without a character code gives 0, then its scan code,
  // and a key the PC had no code for gives kKeyWithoutCode. The typed-line buffer is neither
  // seen nor changed.
  int getch();
  // getch, then the code written as console output (a key without a code writes nothing).
  int getche();

  // gets: the next line of standard input, typed with echo when none is waiting.
  std::string gets();
  // A whole answer line without surrounding blanks; empty lines do not answer.
  std::string scanf_name_line();
  // scanf "%ld" at 64 bits: nothing when no digit followed the optional sign.
  std::optional<std::int64_t> scanf_number();
  // Throws away the unread rest of the typed line.
  void flushall();

  void delay(unsigned milliseconds);
  // Waits until a point on the program's clock, so paced output does not drift.
  void delay_until(Milliseconds deadline);
  Milliseconds now() const { return clock_.now(); }

  // Ends the program with status; never returns.
  [[noreturn]] void exit(int status);

 private:
  enum class Kind { painted, keeping_colours };
  void write(Kind kind, std::string_view text);
  void vwrite(Kind kind, const char* format, va_list arguments);
  // Shows the screen and waits for keys; the end of input ends the program.
  void wait_for_keys();
  void type_line();
  // One key of the line being typed, shown as its effect on the line; false once it ended.
  bool type_key(TypedLine& line, KeyCode code);
  void echo_last_typed(TypedLine& line);
  void erase_last_typed(TypedLine& line);

  Display& display_;
  KeySource& keys_;
  Clock& clock_;
  ScreenModel screen_;
  Attribute attribute_ = kStartupAttribute;
  KeyQueue key_queue_;
  LineBuffer line_buffer_;
};

}  // namespace addressbook
