// Seeded random sessions against a model of the entry table: random commands go to the real
// program as keys; after each command the table agrees with the model, the list command
// shows the model's entries, and every saved file holds the model's records byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/session.h"

namespace addressbook::testing {
namespace {

// What the entry table should hold, kept the plain way.
struct TableModel {
  std::vector<EntryRow> rows;

  void sort_by_name() {
    std::stable_sort(rows.begin(), rows.end(), [](const EntryRow& a, const EntryRow& b) {
      return compare_names(a.name, b.name) < 0;
    });
  }

  std::string file_bytes() const {
    std::string bytes;
    for (const EntryRow& row : rows) {
      bytes += row.name + '\t' + row.address + '\t' + std::to_string(row.phone) + "\r\n";
    }
    return bytes;
  }
};

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class RandomSession {
 public:
  RandomSession(unsigned seed, std::filesystem::path folder)
      : random_(seed), folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
  }

  void run(int rounds) {
    for (int round = 0; round < rounds && !::testing::Test::HasFailure(); ++round) {
      Session session;
      if (round > 0) load(session);
      const int commands = pick(1, 8);
      for (int command = 0; command < commands && !::testing::Test::HasFailure(); ++command) {
        switch (pick(0, 5)) {
          case 0:
          case 1:
          case 2:
            add(session);
            break;
          case 3:
          case 4:
            remove(session);
            break;
          case 5:
            sort(session);
            break;
        }
        check_table(session);
      }
      check_list(session);
      save(session);
    }
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // A name of blanks can be added but not typed as an answer to a name search, which
  // skips blank lines; deletions pick from the others.
  std::string pick_name(bool to_delete = false) {
    static const char* const kNames[] = {
        "Ann", "Bob", "bob", "Al", "Alan", "Zoe", "\x82lise", "Al an", "Mary Jane Smith", "  "};
    const int last = static_cast<int>(std::size(kNames)) - (to_delete ? 2 : 1);
    return kNames[pick(0, last)];
  }

  std::string pick_address() {
    static const char* const kAddresses[] = {"Hill", "12 Hill St", "Dale", "x",
                                             "A long road name that goes on for a while"};
    return kAddresses[pick(0, static_cast<int>(std::size(kAddresses)) - 1)];
  }

  std::string pick_phone() {
    static const char* const kPhones[] = {
        "5551234", "-5", "0042", "555-1234", "abc", "4294967295", "999999999999999", "  +42"};
    return kPhones[pick(0, static_cast<int>(std::size(kPhones)) - 1)];
  }

  void add(Session& session) {
    session.press("1");
    if (model_.rows.size() == kMaxEntries) return;  // full: straight back to the menu
    const int entries = pick(1, 3);
    for (int entry = 0; entry < entries; ++entry) {
      std::string name = pick_name();
      const std::string address = pick_address();
      std::string phone = pick_phone();
      const bool long_name = pick(0, 4) == 0;
      const bool long_phone = pick(0, 4) == 0;
      session.type(long_name ? std::string(21, 'N') : name);
      session.type(address);
      session.type(long_phone ? std::string(16, '1') : phone);
      if (long_name) session.type(name);
      if (long_phone) session.type(phone);
      if (check_phone_text(phone) == -2) {
        phone = "5551234";  // asked for again: a number this time
        session.type(phone);
      }
      model_.rows.push_back(EntryRow{name, address, phone_from_text(phone)});
      if (model_.rows.size() == kMaxEntries) return;  // row 99 filled: back to the menu
    }
    session.press_enter();  // an empty name quits
    session.press("k");     // dismisses "You Chose To Quit"
  }

  void remove(Session& session) {
    const std::string name = pick_name(true);
    session.press("2");
    session.type(name);
    session.press("k");  // the key wait after the name is shown again
    for (std::size_t row = 0; row < model_.rows.size();) {
      if (model_.rows[row].name != name) {
        ++row;
        continue;
      }
      const bool confirm = pick(0, 1) == 0;
      session.press(confirm ? (pick(0, 1) ? "y" : "Y") : "n");
      if (confirm) {
        model_.rows.erase(model_.rows.begin() + static_cast<std::ptrdiff_t>(row));
      } else {
        ++row;
      }
    }
    session.press("k");  // the result message's key wait
  }

  void sort(Session& session) {
    session.press("6");
    session.press("k");
    model_.sort_by_name();
  }

  void check_table(Session& session) {
    EXPECT_EQ(entries_of(session.table()), model_.rows);
    EXPECT_EQ(session.row_text(4), "[0] -- Introduction") << "not back at the menu";
  }

  // The list command shows each entry after a key press; entry k from row 6 + 4k, and from
  // the fifth entry on at rows 21 to 23, the screen scrolling.
  void check_list(Session& session) {
    session.press("5");
    for (std::size_t entry = 0; entry < model_.rows.size(); ++entry) {
      const int top = entry < 4 ? 6 + 4 * static_cast<int>(entry) : 21;
      const EntryRow& row = model_.rows[entry];
      std::string record = std::to_string(entry + 1);
      record.insert(0, 3 - std::min<std::size_t>(3, record.size()), ' ');
      std::string name_row = std::to_string(entry) + "Name  [" + record + "] : " + row.name;
      name_row.erase(name_row.find_last_not_of(' ') + 1);
      EXPECT_EQ(session.row_text(top), name_row);
      EXPECT_EQ(session.row_text(top + 1), "Address : " + row.address);
      EXPECT_EQ(session.row_text(top + 2), "Phone : " + std::to_string(row.phone));
      session.press("k");
    }
    session.press("k");  // the result line's key wait
  }

  void save(Session& session) {
    const std::filesystem::path path = folder_ / ("book" + std::to_string(saves_++) + ".txt");
    const bool append = pick(0, 3) == 0;
    std::string before;
    if (append && !last_file_.empty() && pick(0, 1) == 0) {
      // Appending onto the last file saved doubles its records.
      before = read_file(last_file_);
      std::filesystem::copy_file(last_file_, path);
    }
    session.press("8y");
    session.type(path.string());
    session.type(append ? "a" : "w");
    ASSERT_TRUE(session.finished());
    EXPECT_EQ(session.exit_status(), 0);
    EXPECT_EQ(read_file(path), before + model_.file_bytes());
    if (!before.empty()) {
      // The next round loads this file: the old records, then the new ones, at most 100.
      std::vector<EntryRow> old_rows = loaded_rows_;
      old_rows.insert(old_rows.end(), model_.rows.begin(), model_.rows.end());
      if (old_rows.size() > kMaxEntries) old_rows.resize(kMaxEntries);
      model_.rows = old_rows;
    }
    last_file_ = path;
    loaded_rows_ = model_.rows;
  }

  void load(Session& session) {
    session.press("7");
    session.type(last_file_.string());
    session.press("k");  // "Databse loaded"
    check_table(session);
  }

  std::mt19937 random_;
  std::filesystem::path folder_;
  TableModel model_;
  std::vector<EntryRow> loaded_rows_;
  std::filesystem::path last_file_;
  int saves_ = 0;
};

class RandomSessions : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "addressbook-random-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(RandomSessions, TableListAndFilesAgreeWithTheModel) {
  const unsigned first_seed =
      std::getenv("ADDRESSBOOK_SEED") != nullptr
          ? static_cast<unsigned>(std::atoi(std::getenv("ADDRESSBOOK_SEED")))
          : 1;
  const unsigned seeds = std::getenv("ADDRESSBOOK_SEED") != nullptr ? 1 : 12;
  for (unsigned seed = first_seed; seed < first_seed + seeds; ++seed) {
    SCOPED_TRACE("replay with ADDRESSBOOK_SEED=" + std::to_string(seed));
    RandomSession(seed, folder_ / std::to_string(seed)).run(4);
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace addressbook::testing
