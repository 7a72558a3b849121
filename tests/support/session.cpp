#include "tests/support/session.h"

#include <gtest/gtest.h>

#include <ostream>

#include "app/main_menu.h"
#include "console/program_exit.h"
#include "tests/support/screen_text.h"

namespace addressbook::testing {

bool ScriptKeys::read_keys(KeyQueue& queue) {
  std::unique_lock lock(mutex_);
  if (pending_.empty()) {
    waiting_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !pending_.empty() || closed_; });
    waiting_ = false;
  }
  if (pending_.empty()) return false;
  queue.push_back(pending_.front());
  pending_.pop_front();
  return true;
}

void ScriptKeys::add(std::string_view codes) {
  std::lock_guard lock(mutex_);
  for (const char code : codes) pending_.push_back(static_cast<std::uint8_t>(code));
  waiting_ = false;
  changed_.notify_all();
}

void ScriptKeys::add_code(KeyCode code) {
  std::lock_guard lock(mutex_);
  pending_.push_back(code);
  waiting_ = false;
  changed_.notify_all();
}

void ScriptKeys::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

void ScriptKeys::program_finished() {
  std::lock_guard lock(mutex_);
  finished_ = true;
  changed_.notify_all();
}

void ScriptKeys::wait_until_idle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return finished_ || (waiting_ && pending_.empty()); });
}

Session::Session(SessionOptions options)
    : options_(std::move(options)), console_(display_, keys_, clock_) {
  program_ = std::thread([this] { run(); });
  keys_.wait_until_idle();
}

Session::~Session() {
  keys_.close();
  program_.join();
  if (failure_) {
    try {
      std::rethrow_exception(failure_);
    } catch (const std::exception& error) {
      ADD_FAILURE() << "the program failed: " << error.what();
    } catch (...) {
      // A destructor lets nothing escape: the test fails instead of the whole binary.
      ADD_FAILURE() << "the program failed with an exception of an unknown type";
    }
  }
}

void Session::run() {
  try {
    FileOperations& files = options_.files != nullptr ? *options_.files : real_files_;
    run_address_book(console_, *state_, AppSetup{options_.introduction_file, files});
  } catch (const ProgramExit& exit) {
    // Only the exit dialog gives a status; the keys of a test run out when it is over.
    if (!exit.input_ended) exit_status_ = exit.status;
  } catch (...) {
    failure_ = std::current_exception();
  }
  finished_ = true;
  keys_.program_finished();
}

void Session::press(std::string_view codes) {
  if (finished_) {
    ADD_FAILURE() << "keys pressed after the program ended";
    return;
  }
  keys_.add(codes);
  keys_.wait_until_idle();
}

void Session::type(std::string_view line) {
  std::string codes(line);
  codes.push_back('\r');
  press(codes);
}

void Session::press_enter() {
  press("\r");
}

void Session::press_scan_code(std::uint8_t scan_code) {
  const char codes[2] = {0, static_cast<char>(scan_code)};
  press(std::string_view(codes, 2));
}

void Session::press_key_without_code() {
  keys_.add_code(kKeyWithoutCode);
  keys_.wait_until_idle();
}

std::string Session::row_text(int row) const {
  return testing::row_text(screen(), row);
}

Attribute Session::attribute_at(Position position) const {
  return screen().cell(position).attribute;
}

Position Session::cursor() const {
  return screen().cursor();
}

void fill_table(EntryTable& table, const std::vector<EntryRow>& rows) {
  std::int16_t row_number = 0;
  for (const EntryRow& row : rows) {
    store_row(table, static_cast<std::size_t>(row_number), row.name, row.address, row.phone);
    ++row_number;
  }
  table.add_count = row_number;
}

std::vector<EntryRow> entries_of(const EntryTable& table) {
  std::vector<EntryRow> rows;
  for (int index = 0; index < table.add_count; ++index) {
    const auto row = static_cast<std::size_t>(index);
    rows.push_back(EntryRow{std::string(table.name[row].view()), std::string(table.add[row].view()),
                            table.phone[row]});
  }
  return rows;
}

bool operator==(const EntryRow& first, const EntryRow& second) {
  return first.name == second.name && first.address == second.address &&
         first.phone == second.phone;
}

std::ostream& operator<<(std::ostream& out, const EntryRow& row) {
  return out << '(' << row.name << ", " << row.address << ", " << row.phone << ')';
}

}  // namespace addressbook::testing
