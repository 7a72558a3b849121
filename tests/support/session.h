#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "console/clock.h"
#include "console/console.h"
#include "console/display.h"
#include "console/key_source.h"
#include "files/posix_file_operations.h"

namespace addressbook::testing {

// Keys a test hands to the program. The program runs on its own thread; whenever it has read
// every key given so far and waits for more, the test may look at the screen and the table.
class ScriptKeys final : public KeySource {
 public:
  bool read_keys(KeyQueue& queue) override;
  void add(std::string_view codes);
  void add_code(KeyCode code);
  // No more keys: the next read is the end of input.
  void close();
  void program_finished();
  // Until the program waits for a key with none left, or has ended.
  void wait_until_idle();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  KeyQueue pending_;
  bool waiting_ = false;
  bool closed_ = false;
  bool finished_ = false;
};

// A display nobody watches: it counts what it is asked to do.
class HeadlessDisplay final : public Display {
 public:
  void present(const ScreenModel& /*screen*/) override { ++presents; }
  void bell() override { ++bells; }
  int presents = 0;
  int bells = 0;
};

struct SessionOptions {
  std::filesystem::path introduction_file = "/nonexistent/introd.txt";
  FileOperations* files = nullptr;  // what saves write through; the real files when null
};

// The whole program, driven by virtual keys and a virtual clock. The constructor returns
// when the program waits at the first main menu.
class Session {
 public:
  explicit Session(SessionOptions options = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Each byte is one key code; returns when the program waits again or has ended.
  void press(std::string_view codes);
  // A typed line: its characters, then Enter.
  void type(std::string_view line);
  void press_enter();
  // A key without a character code: 0, then its scan code.
  void press_scan_code(std::uint8_t scan_code);
  // A key the PC had no code for: a character outside the code page, an unknown sequence.
  void press_key_without_code();

  // A screen row's characters with trailing blanks cut.
  std::string row_text(int row) const;
  Attribute attribute_at(Position position) const;
  Position cursor() const;
  const ScreenModel& screen() const { return console_.screen(); }
  Milliseconds clock_ms() const { return clock_.now(); }
  int bells() const { return display_.bells; }

  bool finished() const { return finished_; }
  int exit_status() const { return exit_status_; }

  // The program's state; only while it waits.
  EntryTable& table() { return state_->table; }
  MenuBuffers& buffers() { return state_->buffers; }

 private:
  void run();

  SessionOptions options_;
  PosixFileOperations real_files_;
  HeadlessDisplay display_;
  ScriptKeys keys_;
  VirtualClock clock_;
  Console console_;
  std::unique_ptr<AppState> state_ = std::make_unique<AppState>();
  bool finished_ = false;
  int exit_status_ = -1;
  std::exception_ptr failure_;
  std::thread program_;
};

struct EntryRow {
  std::string name;
  std::string address;
  std::int64_t phone = 0;
};

// Puts entries into rows 0 onward and sets add_count, as if they had been added.
void fill_table(EntryTable& table, const std::vector<EntryRow>& rows);
// The entries in use.
std::vector<EntryRow> entries_of(const EntryTable& table);
bool operator==(const EntryRow& first, const EntryRow& second);
std::ostream& operator<<(std::ostream& out, const EntryRow& row);

}  // namespace addressbook::testing
