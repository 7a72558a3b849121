#include "console/backend/piped_input.h"

#include <cerrno>
#include <string_view>

#include "console/line_editor.h"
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
  if (write_error_ != 0 || (written_any_ && latest_.version() == written_version_)) {
    return;
  }
  std::string text = screen_as_text(latest_);
  written_version_ = latest_.version();
  if (written_any_ && text == written_text_) {
    return;
  }
  written_any_ = true;
  written_text_ = std::move(text);
  errno = 0;
  transcript_ << written_text_ << kScreenEnd;
  // A script that answers screen by screen sees each one before it must answer it.
  transcript_.flush();
  if (!transcript_) write_error_ = errno != 0 ? errno : EIO;
}

bool PipedInput::decode_next_byte() {
  const auto byte = script_.rdbuf()->sbumpc();
  if (byte == std::istream::traits_type::eof()) {
    return false;
  }
  // The script has no clock: its bytes count as sent at once, as a paste is.
  const char typed = byte == '\n' ? '\r' : static_cast<char>(byte);
  decoder_.feed(std::string_view(&typed, 1), KeyDecoder::Milliseconds{0}, decoded_);
  return true;
}

bool PipedInput::read_keys(KeyQueue& queue) {
  write_screen_if_changed();
  if (write_error_ != 0) return false;
  while (decoded_.empty()) {
    if (!decode_next_byte()) {
      decoder_.expire(decoded_);
      if (decoded_.empty()) return false;
    }
  }
  queue.insert(queue.end(), decoded_.begin(), decoded_.end());
  decoded_.clear();
  return true;
}

bool PipedInput::read_line(std::string& line) {
  write_screen_if_changed();
  line.clear();
  if (write_error_ != 0) return false;
  std::streambuf& bytes = *script_.rdbuf();
  constexpr auto kEnd = std::istream::traits_type::eof();
  bool any = !decoded_.empty();
  bool line_feed = false;
  // Keys go on the line as a typed line takes them, and what it refuses is dropped. The line
  // ends only at its line feed: an Enter among its keys is dropped too.
  LineEditor editor;
  const auto edit = [&editor](KeyQueue& keys) {
    for (const KeyCode code : keys) editor.take(code);
    keys.clear();  // keeps its storage, so a long line costs no allocation per key
  };
  edit(decoded_);
  for (auto byte = bytes.sbumpc(); byte != kEnd; byte = bytes.sbumpc()) {
    any = true;
    if (byte == '\n') {
      line_feed = true;
      break;
    }
    if (byte == '\r' && bytes.sgetc() == '\n') continue;
    const char typed = static_cast<char>(byte);
    decoder_.feed(std::string_view(&typed, 1), KeyDecoder::Milliseconds{0}, decoded_);
    edit(decoded_);
  }
  // What the line's end cut short is refused like any broken key.
  decoder_.expire(decoded_);
  edit(decoded_);
  line = editor.text();
  return any || line_feed;
}

}  // namespace addressbook
