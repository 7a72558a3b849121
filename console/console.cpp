#include "console/console.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "console/program_exit.h"

namespace addressbook {

// Where a typed character was echoed, so Backspace can take it off the screen again even
// when the echo scrolled the screen meanwhile.
struct EchoMark {
  Position position;
  std::uint64_t scrolls = 0;
};

// The line being typed and where each of its characters was echoed.
struct TypedLine {
  LineEditor editor;
  std::vector<EchoMark> marks;
};

Console::Console(Display& display, KeySource& keys, Clock& clock)
    : display_(display), keys_(keys), clock_(clock) {}

void Console::clrscr() {
  screen_.clear(attribute_);
}

void Console::gotoxy(int column, int row) {
  screen_.move_cursor(Position{column, row});
}

void Console::textcolor(int colour) {
  attribute_ = with_text_colour(attribute_, colour);
}

void Console::textbackground(int colour) {
  attribute_ = with_text_background(attribute_, colour);
}

void Console::write(Kind kind, std::string_view text) {
  for (const char character : text) {
    const auto byte = static_cast<std::uint8_t>(character);
    const ScreenModel::Sound sound = kind == Kind::painted
                                         ? screen_.write_painted(byte, attribute_)
                                         : screen_.write_keeping_colours(byte, attribute_);
    if (sound == ScreenModel::Sound::bell) display_.bell();
  }
}

void Console::vwrite(Kind kind, const char* format, va_list arguments) {
  va_list measure;
  va_copy(measure, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0) return;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  if (std::vsnprintf(text.data(), text.size(), format, arguments) != length) return;
  text.pop_back();
  write(kind, text);
}

void Console::cprintf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  vwrite(Kind::painted, format, arguments);
  va_end(arguments);
}

void Console::write_error(Output output, const char* text) {
  textcolor(kColourBlackBlinking);
  write(output == Output::console ? Kind::painted : Kind::keeping_colours, text);
  textcolor(kColourYellow);
}

void Console::printf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  vwrite(Kind::keeping_colours, format, arguments);
  va_end(arguments);
}

void Console::wait_for_keys() {
  display_.present_before_keys(screen_);
  if (!keys_.read_keys(key_queue_)) {
    throw ProgramExit{.input_ended = true};
  }
}

int Console::getch() {
  if (key_queue_.empty()) wait_for_keys();
  const KeyCode code = key_queue_.front();
  key_queue_.pop_front();
  return code;
}

int Console::getche() {
  const int code = getch();
  if (code != kKeyWithoutCode) write(Kind::painted, std::string(1, static_cast<char>(code)));
  return code;
}

void Console::type_line() {
  TypedLine line;
  if (key_queue_.empty() && keys_.reads_lines()) {
    display_.present_before_keys(screen_);
    std::string whole;
    if (!keys_.read_line(whole)) {
      throw ProgramExit{.input_ended = true};
    }
    for (const char character : whole) {
      type_key(line, static_cast<std::uint8_t>(character));
    }
  } else {
    for (bool ended = false; !ended; key_queue_.pop_front()) {
      if (key_queue_.empty()) wait_for_keys();
      ended = !type_key(line, key_queue_.front());
    }
  }
  write(Kind::keeping_colours, "\n");
  line_buffer_.append_line(line.editor.text());
}

bool Console::type_key(TypedLine& line, KeyCode code) {
  switch (line.editor.take(code)) {
    case LineEditor::Effect::refused:
      display_.bell();  // most keys of a paste into a full line
      return true;
    case LineEditor::Effect::ended:
      return false;
    case LineEditor::Effect::typed:
      echo_last_typed(line);
      return true;
    case LineEditor::Effect::erased:
      erase_last_typed(line);
      return true;
    case LineEditor::Effect::none:
      return true;
  }
  return true;
}

void Console::echo_last_typed(TypedLine& line) {
  line.marks.push_back(EchoMark{screen_.cursor(), screen_.scrolls()});
  write(Kind::keeping_colours, std::string_view(&line.editor.text().back(), 1));
}

void Console::erase_last_typed(TypedLine& line) {
  const EchoMark& mark = line.marks.back();
  const auto scrolled = static_cast<int>(screen_.scrolls() - mark.scrolls);
  const Position position{mark.position.column, mark.position.row - scrolled};
  screen_.set_character(position, ' ');
  screen_.move_cursor(position);
  line.marks.pop_back();
}

std::string Console::gets() {
  for (;;) {
    if (auto line = line_buffer_.take_line()) return *line;
    type_line();
  }
}

std::string Console::scanf_name_line() {
  for (;;) {
    if (auto line = line_buffer_.take_trimmed_line()) return *line;
    type_line();
  }
}

std::optional<std::int64_t> Console::scanf_number() {
  for (;;) {
    if (auto number = line_buffer_.take_number()) {
      if (!number->stored) return std::nullopt;
      return number->value;
    }
    type_line();
  }
}

void Console::flushall() {
  line_buffer_.discard();
}

void Console::delay(unsigned milliseconds) {
  delay_until(clock_.now() + Milliseconds(milliseconds));
}

void Console::delay_until(Milliseconds deadline) {
  display_.present(screen_);
  clock_.sleep_until(deadline);
}

void Console::exit(int status) {
  throw ProgramExit{.status = status};
}

}  // namespace addressbook
