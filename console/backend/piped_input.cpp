#include "console/backend/piped_input.h"

#include <string_view>

#include "text/cp437.h"

namespace addressbook {

namespace {
// Each screen ends with a line holding a single form feed.
constexpr std::string_view kScreenEnd = "\f\n";
}  // namespace

std::string screen_as_text(const ScreenModel& screen) {
  std::string text;
  std::string row_bytes;
  for (int row = 1; row <= kRows; ++row) {
    row_bytes.clear();
    for (int column = 1; column <= kColumns; ++column) {
      row_bytes.push_back(static_cast<char>(screen.cell(Position{column, row}).character));
    }
    std::string row_text = glyphs_as_utf8(row_bytes);
    // Code 0 shows as a blank too, so blanks are cut after the glyphs are chosen.
    row_text.erase(row_text.find_last_not_of(' ') + 1);
    text += row_text;
    text += '\n';
  }
  return text;
}

void PipedInput::write_screen_if_changed() {
  if (written_any_ && latest_.version() == written_version_) {
    return;
  }
  std::string text = screen_as_text(latest_);
  written_version_ = latest_.version();
  if (written_any_ && text == written_text_) {
    return;
  }
  written_any_ = true;
  written_text_ = std::move(text);
  transcript_ << written_text_ << kScreenEnd;
  // A script that answers screen by screen sees each one before it must answer it.
  transcript_.flush();
}

bool PipedInput::read_keys(KeyQueue& queue) {
  write_screen_if_changed();
  const std::istream::int_type byte = script_.get();
  if (byte == std::istream::traits_type::eof()) {
    return false;
  }
  queue.push_back(byte == '\n' ? kKeyEnter : static_cast<std::uint8_t>(byte));
  return true;
}

bool PipedInput::read_line(std::string& line) {
  write_screen_if_changed();
  line.clear();
  if (!std::getline(script_, line)) {
    return false;
  }
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  return true;
}

}  // namespace addressbook
