#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/dbfile/temp_folder.h"
#include "tests/support/session.h"

namespace addressbook::testing {
namespace {

namespace fs = std::filesystem;

const std::string kAnnAndBobFile = "Ann\tHill\t5551234\r\nBob\tDale\t5559876\r\n";
const std::string kCid = "Cid\tOak\t7\r\n";
const std::vector<EntryRow> kAnnAndBob = {{"Ann", "Hill", 5551234}, {"Bob", "Dale", 5559876}};

// What another program does to the book while the address book has it loaded.
struct OtherProgram {
  const char* what;
  std::function<void(const fs::path&)> change;
  const char* file_after;  // the book's bytes afterwards; nullptr: no such file
};

// A sync's save: a new file renamed over the book.
void replace_with_cid(const fs::path& book) {
  const fs::path fresh = book.string() + ".new";
  write_bytes(fresh, kAnnAndBobFile + kCid);
  fs::rename(fresh, book);
}

// An editor's save: the same file written where it stands.
void append_cid(const fs::path& book) {
  std::ofstream(book, std::ios::binary | std::ios::app) << kCid;
}

// The same bytes written again: the file's contents and size stay, only its time tells.
void touch_later(const fs::path& book) {
  write_bytes(book, kAnnAndBobFile);
  fs::last_write_time(book, fs::last_write_time(book) + std::chrono::seconds(1));
}

const std::string kChanged = kAnnAndBobFile + kCid;
const OtherProgram kOtherPrograms[] = {
    {"replaced by a new file", replace_with_cid, kChanged.c_str()},
    {"written where it stands", append_cid, kChanged.c_str()},
    {"written again a second later", touch_later, kAnnAndBobFile.c_str()},
    {"removed", [](const fs::path& book) { fs::remove(book); }, nullptr},
};

class StaleSave : public ::testing::Test {
 protected:
  // Key 7 and the book's path, then a key for the message.
  void load(Session& session) {
    session.press("7");
    session.type(book_.string());
    EXPECT_EQ(session.row_text(10), "Databse loaded");
    session.press("x");
  }
  // Key 8, 'y', the path and the open-mode answer.
  void save(Session& session, const fs::path& path, const std::string& answer) {
    session.press("8");
    session.press("y");
    session.type(path.string());
    session.type(answer);
  }
  std::string book_bytes() const { return fs::exists(book_) ? read_bytes(book_) : "(none)"; }

  TempFolder folder_;
  fs::path book_ = folder_ / "book.txt";
};

TEST_F(StaleSave, WritingOverABookChangedSinceItWasLoadedAsksFirst) {
  for (const OtherProgram& other : kOtherPrograms) {
    for (const char* key : {"n", "\r", "\x1b", "w", "y", "Y"}) {
      const std::string what = std::string(other.what) + ", key " + key;
      write_bytes(book_, kAnnAndBobFile);
      Session session;
      load(session);
      other.change(book_);
      save(session, book_, "w");
      EXPECT_FALSE(session.finished()) << what;
      EXPECT_EQ(session.row_text(12), "w") << what;
      EXPECT_EQ(session.row_text(13), "") << what;
      EXPECT_EQ(session.row_text(14),
                "The file changed since it was loaded! Writing loses what changed there.")
          << what;
      EXPECT_EQ(session.row_text(15), "") << what;
      EXPECT_EQ(session.row_text(16), "Press 'y' to write over it all the same, anykey to cancel.")
          << what;
      for (const int row : {17, 18, 19, 20, 21, 22, 23, 24, 25}) {
        EXPECT_EQ(session.row_text(row), "") << what << ", row " << row;
      }
      // As the dialog's other errors: the error stream keeps the cleared screen's colours.
      EXPECT_EQ(session.attribute_at({1, 14}), kNormalAttribute) << what;
      EXPECT_EQ(session.attribute_at({1, 16}), kNormalAttribute) << what;
      // The closing tab moves on to the next tab stop, as at the dialog's first question.
      EXPECT_EQ(session.cursor(), (Position{65, 16})) << what;
      const std::string before = book_bytes();
      session.press(key);
      if (key[0] == 'y' || key[0] == 'Y') {
        EXPECT_TRUE(session.finished()) << what;
        EXPECT_EQ(session.exit_status(), 0) << what;
        EXPECT_EQ(book_bytes(), kAnnAndBobFile) << what;
      } else {
        EXPECT_FALSE(session.finished()) << what;
        EXPECT_EQ(session.row_text(4), "[0] -- Introduction") << what;
        EXPECT_EQ(entries_of(session.table()), kAnnAndBob) << what;
        EXPECT_EQ(book_bytes(), before) << what;
        // Asked again at the next try: nothing was forgotten.
        save(session, book_, "w");
        EXPECT_EQ(session.row_text(16).substr(0, 9), "Press 'y'") << what;
      }
      fs::remove(book_);
    }
  }
}

TEST_F(StaleSave, OnlyWritingOverTheChangedBookAsks) {
  struct Case {
    const char* what;
    bool change;              // another program changes the book after the load
    bool save_to_other_file;  // the save names another file
    const char* answer;
    const char* book_after;  // nullptr: as the other program left it
  };
  const std::string appended = kChanged + kAnnAndBobFile;
  const Case cases[] = {
      {"the book unchanged since it was loaded", false, false, "w", kAnnAndBobFile.c_str()},
      {"appending to the changed book", true, false, "a", appended.c_str()},
      {"writing another file", true, true, "w", nullptr},
  };
  for (const Case& c : cases) {
    write_bytes(book_, kAnnAndBobFile);
    Session session;
    load(session);
    if (c.change) {
      replace_with_cid(book_);
    }
    const fs::path other_file = folder_ / "other.txt";
    save(session, c.save_to_other_file ? other_file : book_, c.answer);
    EXPECT_TRUE(session.finished()) << c.what;
    EXPECT_EQ(session.exit_status(), 0) << c.what;
    EXPECT_EQ(book_bytes(), c.book_after != nullptr ? c.book_after : kChanged) << c.what;
    if (c.save_to_other_file) {
      EXPECT_EQ(read_bytes(other_file), kAnnAndBobFile) << c.what;
    }
    fs::remove(book_);
    fs::remove(other_file);
  }
}

// A book that names the loaded one through a link is the same book.
TEST_F(StaleSave, ABookNamedThroughALinkIsTheLoadedOne) {
  write_bytes(book_, kAnnAndBobFile);
  fs::create_symlink(book_, folder_ / "link.txt");
  Session session;
  load(session);
  replace_with_cid(book_);
  save(session, folder_ / "link.txt", "w");
  EXPECT_EQ(session.row_text(14),
            "The file changed since it was loaded! Writing loses what changed there.");
  session.press("n");
  EXPECT_EQ(read_bytes(book_), kChanged);
}

// A later load is the one that counts.
TEST_F(StaleSave, LoadingAgainTakesTheBookAsItIsThen) {
  write_bytes(book_, kAnnAndBobFile);
  Session session;
  load(session);
  replace_with_cid(book_);
  load(session);
  save(session, book_, "w");
  EXPECT_TRUE(session.finished());
  EXPECT_EQ(read_bytes(book_), kChanged);
}

}  // namespace
}  // namespace addressbook::testing
