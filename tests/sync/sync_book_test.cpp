#include "sync/sync_book.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "files/posix_file_operations.h"
#include "tests/dbfile/temp_folder.h"
#include "tests/support/failing_file_operations.h"

namespace addressbook::testing {
namespace {

namespace fs = std::filesystem;

const std::string kBook = "Ann Smith\t12 Hill St\t5551234\r\nBob\tDale\t-5\r\nBob\tDale\t-5\r\n";
const std::string kPhoneCard =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-1\r\nFN:Eva Phone\r\nEMAIL:eva@example.org\r\n"
    "TEL;TYPE=CELL:+49 170 1234567\r\nTEL;TYPE=HOME:0221 123456\r\nEND:VCARD\r\n";
const std::string kSummaryOfNothing =
    "0 records added, 0 removed, 0 replaced; 0 cards written, 0 removed; 0 conflicts; 0 cards "
    "outside the book";

// Every file under a folder with what tells that it was written: its identity, time and size.
using Snapshot = std::map<std::string, std::tuple<ino_t, std::int64_t, off_t, mode_t>>;

Snapshot snapshot(const fs::path& top) {
  Snapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(top)) {
    struct stat facts {};
    EXPECT_EQ(::lstat(entry.path().c_str(), &facts), 0);
    files[fs::relative(entry.path(), top).string()] = {
        facts.st_ino, facts.st_mtim.tv_sec * 1'000'000'000 + facts.st_mtim.tv_nsec, facts.st_size,
        facts.st_mode & 07777};
  }
  return files;
}

std::vector<std::string> card_names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".vcf") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The lines a sync said, each whole.
std::vector<std::string> said(const SyncResult& result) {
  std::vector<std::string> lines;
  for (const SyncLine& line : result.lines) lines.push_back(line.where + line.utf8);
  return lines;
}

class SyncBook : public ::testing::Test {
 protected:
  SyncResult sync() { return sync_book(files_, book_.string(), cards_.string()); }

  TempFolder folder_;
  fs::path book_ = folder_ / "book.txt";
  fs::path cards_ = folder_ / "contacts" / "book";
  fs::path state_ = folder_ / ".book.txt.sync";
  PosixFileOperations files_;
};

TEST_F(SyncBook, AFirstSyncWritesACardForEachRecordAndASecondWritesNothing) {
  write_bytes(book_, kBook);
  const Snapshot before = snapshot(folder_.path());
  const SyncResult first = sync();
  EXPECT_EQ(first.status, SyncStatus::agreed);
  EXPECT_EQ(said(first),
            std::vector<std::string>{"0 records added, 0 removed, 0 replaced; 3 cards written, 0 "
                                     "removed; 0 conflicts; 0 cards outside the book"});
  // The folder is made only for the user, as are the cards and the state.
  const Snapshot after = snapshot(folder_.path());
  EXPECT_EQ(std::get<3>(after.at("contacts")), 0700U);
  EXPECT_EQ(std::get<3>(after.at("contacts/book")), 0700U);
  EXPECT_EQ(std::get<3>(after.at(".book.txt.sync")), 0600U);
  const std::vector<std::string> cards = card_names(cards_);
  ASSERT_EQ(cards.size(), 3U);
  for (const std::string& card : cards) {
    EXPECT_EQ(std::get<3>(after.at("contacts/book/" + card)), 0600U);
  }
  // The book was not changed, so it was not written.
  EXPECT_EQ(after.at("book.txt"), before.at("book.txt"));

  const SyncResult second = sync();
  EXPECT_EQ(second.status, SyncStatus::agreed);
  EXPECT_EQ(said(second), std::vector<std::string>{kSummaryOfNothing});
  EXPECT_EQ(snapshot(folder_.path()), after);
}

TEST_F(SyncBook, APhonesCardComesInWithItsLossesAndStaysAsItWas) {
  write_bytes(book_, "Ann\tHill\t1\r\n");
  fs::create_directories(cards_);
  write_bytes(cards_ / "phone-1.vcf", kPhoneCard);
  const SyncResult first = sync();
  EXPECT_EQ(first.status, SyncStatus::reported);
  EXPECT_EQ(said(first),
            (std::vector<std::string>{
                (cards_ / "phone-1.vcf").string() + ": \"Eva Phone\": no address: stored as \"-\"",
                (cards_ / "phone-1.vcf").string() +
                    ": \"Eva Phone\": kept the mobile number 491701234567; left out 0221 123456 "
                    "(home)",
                (cards_ / "phone-1.vcf").string() +
                    ": \"Eva Phone\": the leading + of +49 170 1234567 is not kept",
                "1 record added, 0 removed, 0 replaced; 1 card written, 0 removed; 0 conflicts; 0 "
                "cards outside the book"}));
  EXPECT_EQ(read_bytes(book_), "Ann\tHill\t1\r\nEva Phone\t-\t491701234567\r\n");
  EXPECT_EQ(read_bytes(cards_ / "phone-1.vcf"), kPhoneCard);
  const Snapshot after = snapshot(folder_.path());
  const SyncResult second = sync();
  EXPECT_EQ(second.status, SyncStatus::agreed);
  EXPECT_EQ(snapshot(folder_.path()), after);
}

TEST_F(SyncBook, AnEditInTheBookReachesThePhonesCardAndOnlyTheEdit) {
  write_bytes(book_, "Ann\tHill\t1\r\n");
  ASSERT_EQ(::mkdir((folder_ / "contacts").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(cards_.c_str(), 0700), 0);
  write_bytes(cards_ / "phone-1.vcf", kPhoneCard);
  ASSERT_EQ(sync().status, SyncStatus::reported);  // its losses, once
  const std::vector<std::string> cards = card_names(cards_);
  write_bytes(book_, "Ann\tHill\t1\r\nEva Phone\tBerlin\t491701234567\r\n");
  const SyncResult edited = sync();
  EXPECT_EQ(edited.status, SyncStatus::agreed) << said(edited).front();
  const fs::path removed = folder_ / ".book.txt.removed";
  EXPECT_EQ(said(edited), std::vector<std::string>{
                              "0 records added, 0 removed, 0 replaced; 1 card written, 0 removed; "
                              "0 conflicts; 0 cards outside the book; what was removed or changed "
                              "is kept in " +
                              removed.string()});
  EXPECT_EQ(card_names(cards_), cards);
  std::string patched = kPhoneCard;
  patched.insert(patched.find("END:VCARD"), "ADR:;;Berlin;;;;\r\n");
  EXPECT_EQ(read_bytes(cards_ / "phone-1.vcf"), patched);
  // The card as it was, to put back should the edit be unwanted.
  std::vector<fs::path> copies;
  for (const auto& entry : fs::directory_iterator(removed)) copies.push_back(entry.path());
  ASSERT_EQ(copies.size(), 1U);
  EXPECT_TRUE(copies[0].filename().string().ends_with("Z-phone-1.vcf")) << copies[0];
  EXPECT_EQ(read_bytes(copies[0]), kPhoneCard);
  EXPECT_EQ(read_bytes(book_), "Ann\tHill\t1\r\nEva Phone\tBerlin\t491701234567\r\n");
  const Snapshot settled = snapshot(folder_.path());
  const SyncResult again = sync();
  EXPECT_EQ(again.status, SyncStatus::agreed);
  EXPECT_EQ(said(again), std::vector<std::string>{kSummaryOfNothing});
  EXPECT_EQ(snapshot(folder_.path()), settled);
}

// A card whose lines cannot be rewritten to take the edit is never written half right: the
// card wins, the book's lost values are named, and the next sync is quiet. vCard 2.1 has no
// escape for a backslash before a semicolon, so its ADR cannot hold an address that ends in one.
TEST_F(SyncBook, ACardThatCannotTakeAnEditWinsAndTheNextSyncIsQuiet) {
  const std::string card =
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Meier;Jo\r\nTEL;CELL:0171 2345678\r\n"
      "ADR;HOME:;;Hauptstr. 1;Bonn;;53111;\r\nEND:VCARD\r\n";
  write_bytes(book_, "Ann\tHill\t1\r\n");
  ASSERT_EQ(::mkdir((folder_ / "contacts").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(cards_.c_str(), 0700), 0);
  write_bytes(cards_ / "jo\x1b.vcf", card);
  ASSERT_EQ(sync().status, SyncStatus::reported);  // its losses, once
  const std::string synced = "Ann\tHill\t1\r\nJo Meier\tHauptstr. 1, Bonn, 53111\t1712345678\r\n";
  ASSERT_EQ(read_bytes(book_), synced);
  write_bytes(book_, "Ann\tHill\t1\r\nJo Meier\tC:\\Hill\\\t5551111\r\n");
  const SyncResult refused = sync();
  EXPECT_EQ(refused.status, SyncStatus::reported);
  EXPECT_EQ(said(refused),
            (std::vector<std::string>{
                cards_.string() +
                    "/jo\\x1b.vcf: \"Jo Meier\": the card cannot be changed in place to take the "
                    "book's edit (its lines would not read back as the record), so the card's "
                    "values are kept; the book's address was \"C:\\Hill\\\", its number was "
                    "5551111 (make the edit in the card itself, on the phone, to keep it)",
                "0 records added, 0 removed, 1 replaced; 0 cards written, 0 removed; 1 conflict; "
                "0 cards outside the book; what was removed or changed is kept in " +
                    (folder_ / ".book.txt.removed").string()}));
  EXPECT_EQ(read_bytes(cards_ / "jo\x1b.vcf"), card);
  EXPECT_EQ(read_bytes(book_), synced);
  const Snapshot settled = snapshot(folder_.path());
  const SyncResult again = sync();
  EXPECT_EQ(again.status, SyncStatus::agreed);
  EXPECT_EQ(said(again), std::vector<std::string>{kSummaryOfNothing});
  EXPECT_EQ(snapshot(folder_.path()), settled);
}

TEST_F(SyncBook, ACardFilesNameIsShownWithItsControlsEscaped) {
  write_bytes(book_, "Ann\tHill\t1\r\n");
  ASSERT_EQ(::mkdir((folder_ / "contacts").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(cards_.c_str(), 0700), 0);
  write_bytes(cards_ / "x\naddressbook: forged\x1b[2J.vcf", "not a card\r\n");
  const SyncResult result = sync();
  EXPECT_EQ(result.status, SyncStatus::reported);
  EXPECT_EQ(said(result).front(),
            cards_.string() +
                "/x\\x0aaddressbook: forged\\x1b[2J.vcf: line 1: not a vCard: "
                "expected BEGIN:VCARD; it stays in the folder, not in the book");
}

TEST_F(SyncBook, RecordsWithBlanksAroundAndInsideComeBackAsTheyWentOut) {
  // Each record must load back from the book as it was saved, and come back from its card,
  // or every sync would take it for a new one.
  write_bytes(book_, " Ann \t Hill \t-5\r\nBo b\tx\v y; z, \\w\t0\r\n-\t-\t999999999999999\r\n");
  fs::create_directories(cards_);
  write_bytes(cards_ / "eva.vcf",
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN: Eva  Lee \r\nADR:;;Sea Rd\\, 4 ;;;;\r\n"
              "TEL:-7\r\nEND:VCARD\r\n");
  ASSERT_NE(sync().status, SyncStatus::failed);
  const Snapshot after = snapshot(folder_.path());
  EXPECT_EQ(said(sync()), std::vector<std::string>{kSummaryOfNothing});
  EXPECT_EQ(snapshot(folder_.path()), after);
}

TEST_F(SyncBook, ASingleRecordsCardIsToldOfInTheSingular) {
  write_bytes(book_, "Ann\tHill\t1\r\n");
  ASSERT_EQ(sync().status, SyncStatus::agreed);
  fs::remove_all(cards_);
  EXPECT_EQ(said(sync()), std::vector<std::string>{
                              cards_.string() +
                              ": there is no such folder, but 1 record of the book had its card "
                              "there at the last sync; nothing was written (remove " +
                              state_.string() + " to write it there afresh)"});
}

TEST_F(SyncBook, AStateLostPairsTheBookAndTheFolderAgainWithoutCopies) {
  write_bytes(book_, kBook);
  ASSERT_EQ(sync().status, SyncStatus::agreed);
  const std::vector<std::string> cards = card_names(cards_);
  const std::string state = read_bytes(state_);
  fs::remove(state_);
  EXPECT_EQ(said(sync()), std::vector<std::string>{kSummaryOfNothing});
  EXPECT_EQ(card_names(cards_), cards);
  EXPECT_EQ(read_bytes(book_), kBook);
  EXPECT_EQ(fs::file_size(state_), state.size());
}

// The renames of a sync that brings in a card and writes one: the book as it is to be, the
// state, the book. Whichever fails, the next sync ends where the whole one would have.
TEST_F(SyncBook, ASyncWhoseWritingFailsIsFinishedByTheNextSync) {
  const std::string pending = (folder_ / ".book.txt.sync-book").string();
  struct Case {
    int rename;
    std::string line;
    SyncStatus next;  // the losses of Eva's card are told by the sync that stores her
  };
  // The first rename gives Cid's card its name.
  const Case cases[] = {
      {2,
       pending + ": the book of this sync could not be written (No space left on device); the "
                 "database file is as it "
                 "was, and the next sync carries on from the folder as written",
       SyncStatus::reported},
      {3,
       state_.string() + ": the state of this sync could not be written (No space left on "
                         "device); the database file is "
                         "as it was, and the next sync carries on from the folder as written",
       SyncStatus::reported},
      {4,
       book_.string() + ": the database file could not be written (No space left on device); "
                        "the next sync writes it as "
                        "this one was to leave it",
       SyncStatus::agreed},
  };
  for (const Case& c : cases) {
    fs::remove_all(cards_);
    fs::remove(state_);
    write_bytes(book_, "Ann\tHill\t1\r\n");
    ASSERT_EQ(sync().status, SyncStatus::agreed);
    write_bytes(book_, "Ann\tHill\t1\r\nCid\tOak\t3\r\n");
    write_bytes(cards_ / "phone-1.vcf", kPhoneCard);
    FailingFileOperations failing(Step::rename, c.rename);
    const SyncResult failed = sync_book(failing, book_.string(), cards_.string());
    EXPECT_EQ(failed.status, SyncStatus::failed) << c.rename;
    EXPECT_EQ(said(failed), std::vector<std::string>{c.line}) << c.rename;
    EXPECT_EQ(read_bytes(book_), "Ann\tHill\t1\r\nCid\tOak\t3\r\n") << c.rename;
    EXPECT_EQ(card_names(cards_).size(), 3U) << c.rename;  // Cid's card is written
    EXPECT_EQ(sync().status, c.next) << c.rename;
    EXPECT_EQ(read_bytes(book_), "Ann\tHill\t1\r\nCid\tOak\t3\r\nEva Phone\t-\t491701234567\r\n")
        << c.rename;
    EXPECT_EQ(card_names(cards_).size(), 3U) << c.rename;
    EXPECT_FALSE(fs::exists(pending)) << c.rename;
    EXPECT_EQ(said(sync()), std::vector<std::string>{kSummaryOfNothing}) << c.rename;
  }
}

// Two identical records, one of whose cards the phone deleted: the book keeps the other one
// whether the sync's book or its state was written first.
TEST_F(SyncBook, OneOfTwoIdenticalRecordsDeletedByThePhoneLeavesTheOther) {
  for (const int failing_rename : {0, 1, 2, 3}) {
    fs::remove_all(cards_);
    fs::remove(state_);
    write_bytes(book_, kBook);
    ASSERT_EQ(sync().status, SyncStatus::agreed);
    for (const std::string& card : card_names(cards_)) {
      if (read_bytes(cards_ / card).find("FN:Bob") != std::string::npos) {
        fs::remove(cards_ / card);
        break;
      }
    }
    FailingFileOperations failing(Step::rename, failing_rename);
    if (failing_rename != 0) {
      EXPECT_EQ(sync_book(failing, book_.string(), cards_.string()).status, SyncStatus::failed);
    }
    EXPECT_NE(sync().status, SyncStatus::failed) << failing_rename;
    EXPECT_EQ(read_bytes(book_), "Ann Smith\t12 Hill St\t5551234\r\nBob\tDale\t-5\r\n")
        << failing_rename;
    EXPECT_EQ(card_names(cards_).size(), 2U) << failing_rename;
    EXPECT_EQ(said(sync()), std::vector<std::string>{kSummaryOfNothing}) << failing_rename;
  }
}

// A record the phone's edit replaces is kept as it was, as a removed one is: a wrong edit on
// the phone can be undone from the book's side.
TEST_F(SyncBook, ARecordACardChangesIsKeptAsItWas) {
  using namespace std::chrono;
  write_bytes(book_, "Ann\tHill\t1\r\nBob\tDale\t2\r\n");
  ASSERT_EQ(sync().status, SyncStatus::agreed);
  for (const std::string& card : card_names(cards_)) {
    std::string bytes = read_bytes(cards_ / card);
    if (const auto at = bytes.find("TEL:2"); at != std::string::npos) {
      bytes.replace(at, 5, "TEL:7");
      write_bytes(cards_ / card, bytes);
    }
  }
  SyncOptions options;
  options.now = sys_days{2026y / 12 / 31} + 22h + 30min;
  const SyncResult result = sync_book(files_, book_.string(), cards_.string(), options);
  EXPECT_EQ(result.status, SyncStatus::agreed);
  const fs::path removed = folder_ / ".book.txt.removed";
  EXPECT_EQ(said(result), std::vector<std::string>{
                              "0 records added, 0 removed, 1 replaced; 0 cards written, 0 removed; "
                              "0 conflicts; 0 cards outside the book; what was removed or changed "
                              "is kept in " +
                              removed.string()});
  EXPECT_EQ(read_bytes(book_), "Ann\tHill\t1\r\nBob\tDale\t7\r\n");
  EXPECT_EQ(read_bytes(removed / "20261231T223000Z-book.txt"), "Bob\tDale\t2\r\n");
}

TEST_F(SyncBook, WhatASyncRemovesIsKeptForTheUserUntilItIsOld) {
  using namespace std::chrono;
  write_bytes(book_, "Ann\tHill\t1\r\nBob\tDale\t2\r\nCid\tOak\t3\r\n");
  ASSERT_EQ(sync().status, SyncStatus::agreed);
  std::string bob;
  std::string cid;
  for (const std::string& card : card_names(cards_)) {
    const std::string bytes = read_bytes(cards_ / card);
    if (bytes.find("FN:Bob") != std::string::npos) bob = card;
    if (bytes.find("FN:Cid") != std::string::npos) cid = card;
  }
  const std::string bob_card = read_bytes(cards_ / bob);
  const fs::path removed = folder_ / ".book.txt.removed";
  // Kept a month and a day, and a day: only the first is old.
  fs::create_directory(removed);
  write_bytes(removed / "20261130T223000Z-old.vcf", "old");
  write_bytes(removed / "20261201T223000Z-new.vcf", "new");
  write_bytes(removed / "notes.txt", "the user's own");
  SyncOptions options;
  options.now = sys_days{2026y / 12 / 31} + 22h + 30min;
  // Bob deleted in the book, Cid on the phone.
  write_bytes(book_, "Ann\tHill\t1\r\nCid\tOak\t3\r\n");
  fs::remove(cards_ / cid);
  const SyncResult result = sync_book(files_, book_.string(), cards_.string(), options);
  EXPECT_EQ(result.status, SyncStatus::agreed);
  EXPECT_EQ(said(result), std::vector<std::string>{
                              "0 records added, 1 removed, 0 replaced; 0 cards written, 1 removed; "
                              "0 conflicts; 0 cards outside the book; what was removed or changed "
                              "is kept in " +
                              removed.string()});
  EXPECT_EQ(read_bytes(book_), "Ann\tHill\t1\r\n");
  EXPECT_EQ(card_names(cards_).size(), 1U);
  EXPECT_EQ(folder_.names(), (std::vector<std::string>{".book.txt.removed", ".book.txt.sync",
                                                       "book.txt", "contacts"}));
  const std::string kept = "20261231T223000Z-" + bob;
  const std::string records = "20261231T223000Z-book.txt";
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(removed)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected{"20261201T223000Z-new.vcf", records, kept, "notes.txt"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(read_bytes(removed / kept), bob_card);
  EXPECT_EQ(read_bytes(removed / records), "Cid\tOak\t3\r\n");
  const Snapshot after = snapshot(folder_.path());
  EXPECT_EQ(std::get<3>(after.at(".book.txt.removed")), 0700U);
  EXPECT_EQ(std::get<3>(after.at(".book.txt.removed/" + kept)), 0600U);
  EXPECT_EQ(std::get<3>(after.at(".book.txt.removed/" + records)), 0600U);

  // The card brought back into the folder comes into the book again; the record appended to
  // the book gets a card again.
  fs::rename(removed / kept, cards_ / bob);
  write_bytes(book_, read_bytes(book_) + read_bytes(removed / records));
  EXPECT_EQ(sync().status, SyncStatus::agreed);
  EXPECT_EQ(read_bytes(book_), "Ann\tHill\t1\r\nCid\tOak\t3\r\nBob\tDale\t2\r\n");
  EXPECT_EQ(read_bytes(cards_ / bob), bob_card);
  EXPECT_EQ(card_names(cards_).size(), 3U);
}

TEST_F(SyncBook, ACardThatStaysUnreadableIsNewsOnlyOnce) {
  write_bytes(book_, "Ann\tHill\t1\r\nBob\tDale\t2\r\n");
  ASSERT_EQ(sync().status, SyncStatus::agreed);
  std::string bob;
  for (const std::string& card : card_names(cards_)) {
    if (read_bytes(cards_ / card).find("FN:Bob") != std::string::npos) bob = card;
  }
  struct Step {
    const char* what;
    std::string card;  // Bob's card's bytes before the sync; empty: as they are
    std::string book;  // the book before the sync; empty: as it is
    SyncStatus status;
  };
  const Step steps[] = {
      {"the card spoilt", "not a card\r\n", "", SyncStatus::reported},
      {"the same bytes at the next sync", "", "", SyncStatus::agreed},
      {"and the next", "", "", SyncStatus::agreed},
      {"other bytes, still spoilt", "still not a card\r\n", "", SyncStatus::reported},
      {"its record deleted in the book", "", "Ann\tHill\t1\r\n", SyncStatus::agreed},
      {"the same bytes, the record still deleted", "", "", SyncStatus::agreed},
  };
  for (const Step& step : steps) {
    if (!step.card.empty()) write_bytes(cards_ / bob, step.card);
    if (!step.book.empty()) write_bytes(book_, step.book);
    const SyncResult result = sync();
    EXPECT_EQ(result.status, step.status) << step.what;
    // Said every time all the same, and counted nowhere as written.
    ASSERT_EQ(result.lines.size(), 2U) << step.what;
    EXPECT_TRUE(said(result)[0].starts_with((cards_ / bob).string() + ": ")) << step.what;
    EXPECT_EQ(said(result)[1], kSummaryOfNothing + "; 1 card unreadable") << step.what;
  }
  EXPECT_EQ(read_bytes(cards_ / bob), "still not a card\r\n");
  EXPECT_EQ(read_bytes(book_), "Ann\tHill\t1\r\n");
}

TEST_F(SyncBook, AMassRemovalOrEditStopsBeforeWritingUnlessAllowed) {
  const std::string six = "A\ta\t1\r\nB\tb\t2\r\nC\tc\t3\r\nD\td\t4\r\nE\te\t5\r\nF\tf\t6\r\n";
  const std::string kept_in = (folder_ / ".book.txt.removed").string();
  const std::string why =
      " at once; nothing was written (was another book saved over this one, "
      "an old copy put back, or another book's state? If the removals are "
      "meant, sync with --allow-mass-removal; removed cards are kept in " +
      kept_in + ")";
  const std::string why_edits =
      " cards from the book at once; nothing was written (was an old copy of the book put back, "
      "or another book saved over it? If the edits are meant, sync with --allow-mass-edit; each "
      "card is kept in " +
      kept_in + " as it was before it is changed)";
  struct Case {
    const char* what;
    std::function<void()> change;
    std::string line;  // empty: the sync goes on
    bool edits = false;
    bool either = false;  // either option lets it go on, not only its own
  };
  const Case cases[] = {
      {"another book saved over this one",
       [&] { write_bytes(book_, "P\tp\t1\r\nQ\tq\t2\r\nR\tr\t3\r\nS\ts\t4\r\n"); },
       cards_.string() + ": this sync would remove 6 of the folder's 6 cards" + why},
      {"four of six records deleted", [&] { write_bytes(book_, "A\ta\t1\r\nF\tf\t6\r\n"); },
       cards_.string() + ": this sync would remove 4 of the folder's 6 cards" + why},
      {"four of six cards deleted",
       [&] {
         const std::vector<std::string> cards = card_names(cards_);
         for (std::size_t k = 0; k < 4; ++k) fs::remove(cards_ / cards[k]);
       },
       book_.string() + ": this sync would remove 4 of the book's 6 records" + why},
      {"three of six records deleted",
       [&] { write_bytes(book_, "A\ta\t1\r\nB\tb\t2\r\nF\tf\t6\r\n"); }, ""},
      {"an old copy of the book put back, every address as it was",
       [&] {
         write_bytes(book_, "A\tx\t1\r\nB\tx\t2\r\nC\tx\t3\r\nD\tx\t4\r\nE\tx\t5\r\nF\tx\t6\r\n");
       },
       cards_.string() + ": this sync would change 6 of the folder's 6" + why_edits, true},
      {"four of six numbers edited",
       [&] {
         write_bytes(book_, "A\ta\t7\r\nB\tb\t8\r\nC\tc\t9\r\nD\td\t10\r\nE\te\t5\r\nF\tf\t6\r\n");
       },
       cards_.string() + ": this sync would change 4 of the folder's 6" + why_edits, true},
      {"an old copy that lacks two records added since, two numbers as they were",
       [&] { write_bytes(book_, "A\ta\t7\r\nB\tb\t8\r\nC\tc\t3\r\nD\td\t4\r\n"); },
       cards_.string() +
           ": this sync would change 4 of the folder's 6 cards from the book at once "
           "(2 edited, 2 removed)" +
           why_edits.substr(why_edits.find(';')),
       true, true},
      {"three of six numbers edited",
       [&] {
         write_bytes(book_, "A\ta\t7\r\nB\tb\t8\r\nC\tc\t9\r\nD\td\t4\r\nE\te\t5\r\nF\tf\t6\r\n");
       },
       ""},
  };
  for (const Case& c : cases) {
    fs::remove_all(cards_);
    fs::remove(state_);
    write_bytes(book_, six);
    ASSERT_EQ(sync().status, SyncStatus::agreed) << c.what;
    c.change();
    const Snapshot before = snapshot(folder_.path());
    const SyncResult result = sync();
    if (c.line.empty()) {
      EXPECT_EQ(result.status, SyncStatus::agreed) << c.what;
      continue;
    }
    EXPECT_EQ(result.status, SyncStatus::failed) << c.what;
    EXPECT_EQ(said(result), std::vector<std::string>{c.line}) << c.what;
    EXPECT_EQ(snapshot(folder_.path()), before) << c.what;
    // Each option lets its own kind go on, and only that.
    SyncOptions other;
    other.allow_mass_removal = c.edits;
    other.allow_mass_edit = !c.edits;
    const SyncResult by_other = sync_book(files_, book_.string(), cards_.string(), other);
    if (c.either) {
      EXPECT_EQ(by_other.status, SyncStatus::agreed) << c.what;
    } else {
      EXPECT_EQ(said(by_other), std::vector<std::string>{c.line}) << c.what;
    }
    SyncOptions options;
    options.allow_mass_removal = !c.edits;
    options.allow_mass_edit = c.edits;
    EXPECT_EQ(sync_book(files_, book_.string(), cards_.string(), options).status,
              SyncStatus::agreed)
        << c.what;
    EXPECT_EQ(said(sync()), std::vector<std::string>{kSummaryOfNothing}) << c.what;
  }
}

TEST_F(SyncBook, WhatCannotBeSyncedSafelyStopsItBeforeAnythingIsWritten) {
  write_bytes(book_, kBook);
  ASSERT_EQ(sync().status, SyncStatus::agreed);
  const std::string state = read_bytes(state_);
  std::string long_book;
  for (int row = 0; row < 101; ++row) long_book += "N" + std::to_string(row) + "\tA\t1\r\n";
  struct Case {
    const char* what;
    std::function<void()> set_up;
    std::string line;
  };
  const fs::path moved = folder_ / "moved";
  const fs::path huge_card = cards_ / "huge.vcf";
  const fs::path elsewhere = folder_ / "elsewhere";
  const std::string untrusted_state =
      state_.string() +
      ": is not a state file of this user's alone (a link, not a regular file, another user's, "
      "or writable by others), so it cannot be trusted; nothing was written (remove it to sync "
      "afresh: what already agrees is paired up again)";
  // Sparse: a file of 1 TiB is refused at once, without reading it or making room for it.
  const auto make_huge = [](const fs::path& path) {
    ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 40), 0) << path;
  };
  const Case cases[] = {
      {"a state file others may write", [&] { fs::permissions(state_, fs::perms(0666)); },
       untrusted_state},
      {"a state file the group may write", [&] { fs::permissions(state_, fs::perms(0620)); },
       untrusted_state},
      {"a state file that is a link",
       [&] {
         fs::rename(state_, elsewhere);
         fs::create_symlink(elsewhere, state_);
       },
       untrusted_state},
      {"a state file with a second name", [&] { fs::create_hard_link(state_, elsewhere); },
       untrusted_state},
      {"a state file far too large", [&] { make_huge(state_); },
       state_.string() +
           ": is larger than 16 MiB, more than a state file holds, so it was not read; nothing "
           "was written (remove it to sync afresh: what already agrees is paired up again)"},
      {"a card far too large",
       [&] {
         write_bytes(huge_card, "");
         make_huge(huge_card);
       },
       huge_card.string() +
           ": is larger than 16 MiB, more than a card file holds, so it was not read; nothing "
           "was written"},
      {"a book far too large", [&] { make_huge(book_); },
       book_.string() + ": is larger than 64 MiB, more than a database file holds; nothing was "
                        "written"},
      {"a folder others may write", [&] { fs::permissions(cards_, fs::perms(0777)); },
       cards_.string() +
           ": another user owns the folder or others may write it, so its cards cannot be "
           "trusted; nothing was written (sync a folder of your own that only you may write)"},
      {"an emptied book", [&] { write_bytes(book_, ""); },
       book_.string() +
           ": the book holds no records, but 3 records had their cards in the folder "
           "at the last sync; nothing was written (delete the cards in the folder "
           "too to delete them everywhere, or remove " +
           state_.string() + " to bring them into the book again)"},
      {"an emptied folder",
       [&] {
         for (const std::string& card : card_names(cards_))
           fs::rename(cards_ / card, folder_ / card);
       },
       cards_.string() +
           ": the folder holds no cards, but 3 records of the book had their cards "
           "there at the last sync; nothing was written (delete the records in the "
           "book too to delete them everywhere, or remove " +
           state_.string() + " to write them to the folder again)"},
      {"a vanished folder", [&] { fs::rename(cards_, moved); },
       cards_.string() +
           ": there is no such folder, but 3 records of the book had their cards "
           "there at the last sync; nothing was written (remove " +
           state_.string() + " to write them there afresh)"},
      {"a damaged state", [&] { write_bytes(state_, state.substr(0, state.size() - 1)); },
       state_.string() + ":5: the last line has no line end: the file was cut short; the state "
                         "of the last sync cannot be read; nothing was written (remove it to sync "
                         "afresh: what already agrees is paired up again)"},
      {"a book of more records than it holds", [&] { write_bytes(book_, long_book); },
       book_.string() + ": holds more than 100 records; nothing was written"},
      {"a record too long to load",
       [&] { write_bytes(book_, kBook + "ThisNameIsFarTooLongForIt\tA\t1\r\n"); },
       book_.string() + ": record 4 has a field longer than its limit; nothing was written"},
      // Its words load as a record whose name a zero byte ends at once.
      {"a record that loads with an empty name",
       [&] { write_bytes(book_, kBook + std::string("\0x Dale 2\r\n", 11)); },
       book_.string() +
           ": record 4 has an empty name or address, which a save cannot keep; nothing was "
           "written"},
  };
  for (const Case& c : cases) {
    c.set_up();
    const Snapshot before = snapshot(folder_.path());
    const SyncResult result = sync();
    EXPECT_EQ(result.status, SyncStatus::failed) << c.what;
    EXPECT_EQ(said(result), std::vector<std::string>{c.line}) << c.what;
    EXPECT_EQ(snapshot(folder_.path()), before) << c.what;
    // Put back as it was.
    write_bytes(book_, kBook);
    fs::remove(state_);
    write_bytes(state_, state);
    fs::permissions(state_, fs::perms(0600));
    fs::remove(elsewhere);
    fs::remove(huge_card);
    if (fs::exists(moved)) fs::rename(moved, cards_);
    fs::permissions(cards_, fs::perms(0700));
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      if (entry.path().extension() == ".vcf")
        fs::rename(entry.path(), cards_ / entry.path().filename());
    }
    ASSERT_EQ(said(sync()), std::vector<std::string>{kSummaryOfNothing}) << c.what;
  }
  // The state names the folder it was made with.
  const SyncResult other = sync_book(files_, book_.string(), (folder_ / "other").string());
  EXPECT_EQ(other.status, SyncStatus::failed);
  EXPECT_EQ(said(other), std::vector<std::string>{
                             (folder_ / "other").string() + ": the book was last synced with " +
                             fs::canonical(cards_).string() +
                             ", not with this folder; nothing was written (remove " +
                             state_.string() + " to sync it with this one)"});
  EXPECT_FALSE(fs::exists(folder_ / "other"));
}

// The book a sync was to leave, kept beside the state, could write the book: it is trusted only
// as the state is.
TEST_F(SyncBook, ABookOfTheLastSyncThatIsNotTheUsersAloneStopsTheSync) {
  write_bytes(book_, kBook);
  ASSERT_EQ(sync().status, SyncStatus::agreed);
  const fs::path pending = folder_ / ".book.txt.sync-book";
  const fs::path elsewhere = folder_ / "elsewhere";
  const std::string untrusted =
      pending.string() +
      ": is not a book of the last sync of this user's alone (a link, not a regular file, "
      "another user's, or writable by others), so it cannot be trusted; nothing was written "
      "(remove it and " +
      state_.string() + " to sync afresh: what already agrees is paired up again)";
  struct Case {
    const char* what;
    std::function<void()> set_up;
  };
  const Case cases[] = {
      {"writable by others",
       [&] {
         write_bytes(pending, "Eve\tPlant\t1\r\n");
         fs::permissions(pending, fs::perms(0666));
       }},
      {"writable by the group",
       [&] {
         write_bytes(pending, "Eve\tPlant\t1\r\n");
         fs::permissions(pending, fs::perms(0620));
       }},
      {"a link",
       [&] {
         write_bytes(elsewhere, "Eve\tPlant\t1\r\n");
         fs::create_symlink(elsewhere, pending);
       }},
      {"a dangling link", [&] { fs::create_symlink(folder_ / "nowhere", pending); }},
      {"a second name",
       [&] {
         write_bytes(pending, "Eve\tPlant\t1\r\n");
         fs::create_hard_link(pending, elsewhere);
       }},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(pending.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    c.set_up();
    const Snapshot before = snapshot(folder_.path());
    const SyncResult result = sync();
    EXPECT_EQ(result.status, SyncStatus::failed) << c.what;
    EXPECT_EQ(said(result), std::vector<std::string>{untrusted}) << c.what;
    EXPECT_EQ(snapshot(folder_.path()), before) << c.what;
    fs::remove(pending);
    fs::remove(elsewhere);
    EXPECT_EQ(said(sync()), std::vector<std::string>{kSummaryOfNothing}) << c.what;
  }
}

// Another member of a group folder swaps the state or the sync's book for a file of theirs
// between any look at it and its reading: what is read is judged, not what was looked at.
TEST_F(SyncBook, AFileSwappedInJustBeforeItIsReadIsNotTrusted) {
  write_bytes(book_, kBook);
  ASSERT_EQ(sync().status, SyncStatus::agreed);
  const fs::path pending = folder_ / ".book.txt.sync-book";
  const fs::path planted = folder_ / "planted";
  for (const fs::path& swapped : {state_, pending}) {
    if (swapped == pending) {
      write_bytes(pending, "addressbook-sync-book 1 " + std::string(81, '0') + "\n");
      fs::permissions(pending, fs::perms(0600));
    }
    FailingFileOperations failing(Step::read, 0);
    bool planted_once = false;
    failing.before_read = [&](const fs::path& path) {
      if (path != swapped || planted_once) return;
      planted_once = true;
      write_bytes(planted, read_bytes(path));
      fs::permissions(planted, fs::perms(0666));
      fs::rename(planted, path);
    };
    const SyncResult result = sync_book(failing, book_.string(), cards_.string());
    EXPECT_TRUE(planted_once) << swapped;
    EXPECT_EQ(result.status, SyncStatus::failed) << swapped;
    ASSERT_EQ(result.lines.size(), 1U) << swapped;
    EXPECT_EQ(said(result)[0].find(swapped.string() + ": is not a "), 0U) << said(result)[0];
    EXPECT_EQ(read_bytes(book_), kBook) << swapped;
    fs::remove(swapped);
    if (swapped == state_) {
      ASSERT_EQ(sync().status, SyncStatus::agreed);
    }
  }
}

// A record's card replaced by a link is no card deleted on the phone: the record stays, and
// its card counts again once the file is a card again.
TEST_F(SyncBook, ARecordWhoseCardBecameALinkStays) {
  write_bytes(book_, "Ann\tHill\t1\r\nBob\tDale\t2\r\n");
  ASSERT_EQ(sync().status, SyncStatus::agreed);
  std::string bob;
  for (const std::string& card : card_names(cards_)) {
    if (read_bytes(cards_ / card).find("FN:Bob") != std::string::npos) bob = card;
  }
  ASSERT_FALSE(bob.empty());
  fs::rename(cards_ / bob, folder_ / "bob.vcf");
  fs::create_symlink(folder_ / "bob.vcf", cards_ / bob);
  const std::vector<std::string> told{
      (cards_ / bob).string() + ": is a symbolic link, not a card file; skipped",
      kSummaryOfNothing};
  const SyncResult linked = sync();
  EXPECT_EQ(linked.status, SyncStatus::reported);
  EXPECT_EQ(said(linked), told);
  EXPECT_EQ(read_bytes(book_), "Ann\tHill\t1\r\nBob\tDale\t2\r\n");
  EXPECT_EQ(sync().status, SyncStatus::agreed);
  EXPECT_EQ(read_bytes(book_), "Ann\tHill\t1\r\nBob\tDale\t2\r\n");
  fs::remove(cards_ / bob);
  fs::rename(folder_ / "bob.vcf", cards_ / bob);
  EXPECT_EQ(said(sync()), std::vector<std::string>{kSummaryOfNothing});
  EXPECT_EQ(read_bytes(book_), "Ann\tHill\t1\r\nBob\tDale\t2\r\n");
}

// A link in the folder could bring a file of the user's that others may not read into the book,
// and on to everyone who reads the book: it is skipped and told of, as any file but a regular one.
// Said at every sync, but news only the first time, and again when it is skipped for another
// reason.
TEST_F(SyncBook, ACardThatIsALinkIsSkippedAndToldOf) {
  write_bytes(book_, "Ann\tHill\t1\r\n");
  ASSERT_EQ(sync().status, SyncStatus::agreed);
  write_bytes(folder_ / "private.vcf", kPhoneCard);
  fs::create_symlink(folder_ / "private.vcf", cards_ / "leak.vcf");
  const std::vector<std::string> told{
      (cards_ / "leak.vcf").string() + ": is a symbolic link, not a card file; skipped",
      kSummaryOfNothing};
  const SyncResult result = sync();
  EXPECT_EQ(result.status, SyncStatus::reported);
  EXPECT_EQ(said(result), told);
  EXPECT_EQ(read_bytes(book_), "Ann\tHill\t1\r\n");
  const Snapshot before = snapshot(folder_.path());
  const SyncResult again = sync();
  EXPECT_EQ(again.status, SyncStatus::agreed);
  EXPECT_EQ(said(again), told);
  EXPECT_EQ(snapshot(folder_.path()), before);
  fs::remove(cards_ / "leak.vcf");
  fs::create_directory(cards_ / "leak.vcf");
  const SyncResult other = sync();
  EXPECT_EQ(other.status, SyncStatus::reported);
  EXPECT_EQ(said(other), (std::vector<std::string>{
                             (cards_ / "leak.vcf").string() + ": is not a regular file; skipped",
                             kSummaryOfNothing}));
}

// A sync that could not save its book would leave the folder changed for nothing.
TEST_F(SyncBook, ABookTheUserCannotWriteStopsTheSyncBeforeAnyCard) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "root may write any file";
  }
  write_bytes(book_, kBook);
  fs::permissions(book_, fs::perms(0444));
  const SyncResult result = sync();
  EXPECT_EQ(result.status, SyncStatus::failed);
  EXPECT_EQ(said(result), std::vector<std::string>{book_.string() +
                                                   ": cannot write the database file (Permission "
                                                   "denied); nothing was written"});
  EXPECT_FALSE(fs::exists(cards_));
  EXPECT_FALSE(fs::exists(state_));
}

// A book whose turn cannot be had, as when another user planted it, is named with the
// system's reason before anything is written.
TEST_F(SyncBook, ABookWhoseTurnCannotBeHadSaysWhy) {
  write_bytes(book_, kBook);
  for (const Step step : {Step::inspect, Step::lock}) {
    FailingFileOperations failing(step, 1, EACCES);
    const SyncResult result = sync_book(failing, book_.string(), cards_.string());
    EXPECT_EQ(result.status, SyncStatus::failed) << name_of(step);
    EXPECT_EQ(said(result),
              std::vector<std::string>{book_.string() + ": cannot open the database file "
                                                        "(Permission denied); nothing was written"})
        << name_of(step);
    EXPECT_FALSE(fs::exists(cards_)) << name_of(step);
  }
}

// Cards, the book and the state all go through the one seam: a fault at any of their steps
// leaves no part of a file behind, the book as it was, and the next sync carries on.
TEST_F(SyncBook, AFaultAtAnyStepLeavesNoPartAndTheNextSyncCarriesOn) {
  const std::string book = "Ann\tHill\t1\r\nBob\tDale\t2\r\n";
  const auto parts_left = [&] {
    std::vector<std::string> parts;
    for (const fs::path& place : {folder_.path(), cards_}) {
      if (!fs::exists(place)) continue;
      for (const auto& entry : fs::directory_iterator(place)) {
        if (entry.path().filename().string().starts_with(".addressbook-"))
          parts.push_back(entry.path().string());
      }
    }
    return parts;
  };
  for (const Step step :
       {Step::list, Step::read, Step::open, Step::write, Step::flush, Step::close, Step::rename}) {
    for (const int error : {ENOSPC, EIO, EDQUOT, EINTR}) {
      for (int occurrence = 1;; ++occurrence) {
        const std::string what = std::string(name_of(step)) + " " + std::to_string(occurrence) +
                                 ": " + std::strerror(error);
        fs::remove_all(cards_);
        fs::remove(state_);
        write_bytes(book_, book);
        write_bytes(folder_ / "phone.vcf", kPhoneCard);
        fs::create_directories(cards_);
        fs::rename(folder_ / "phone.vcf", cards_ / "phone-1.vcf");
        FailingFileOperations failing(step, occurrence, error);
        const SyncResult result = sync_book(failing, book_.string(), cards_.string());
        if (failing.calls() < occurrence) break;  // no such step left
        EXPECT_EQ(result.status, SyncStatus::failed) << what;
        EXPECT_EQ(parts_left(), std::vector<std::string>{}) << what;
        const std::string now = read_bytes(book_);
        EXPECT_TRUE(now == book || now == book + "Eva Phone\t-\t491701234567\r\n") << what;
        const SyncResult next = sync();
        EXPECT_NE(next.status, SyncStatus::failed) << what;
        EXPECT_EQ(read_bytes(book_), book + "Eva Phone\t-\t491701234567\r\n") << what;
        EXPECT_EQ(card_names(cards_).size(), 3U) << what;
        EXPECT_EQ(said(sync()), std::vector<std::string>{kSummaryOfNothing}) << what;
      }
    }
  }
}

// An edit patched onto its card, with the card as it was kept first: a fault at any step
// leaves the card old or patched, whole, and the next sync ends with it patched and its old
// bytes kept.
TEST_F(SyncBook, AFaultInAPatchLeavesTheCardWholeAndTheNextSyncPatchesIt) {
  const fs::path removed = folder_ / ".book.txt.removed";
  for (const Step step :
       {Step::read, Step::open, Step::write, Step::flush, Step::close, Step::rename, Step::list}) {
    for (const int error : {ENOSPC, EIO}) {
      for (int occurrence = 1;; ++occurrence) {
        const std::string what = std::string(name_of(step)) + " " + std::to_string(occurrence) +
                                 ": " + std::strerror(error);
        fs::remove_all(cards_);
        fs::remove_all(removed);
        fs::remove(state_);
        write_bytes(book_, "Ann\tHill\t1\r\n");
        fs::create_directories(cards_);
        write_bytes(cards_ / "phone-1.vcf", kPhoneCard);
        ASSERT_NE(sync().status, SyncStatus::failed);
        write_bytes(book_, "Ann\tHill\t1\r\nEva Phone\tBerlin\t491701234567\r\n");
        FailingFileOperations failing(step, occurrence, error);
        const SyncResult result = sync_book(failing, book_.string(), cards_.string());
        if (failing.calls() < occurrence) break;  // no such step left
        std::string patched = kPhoneCard;
        patched.insert(patched.find("END:VCARD"), "ADR:;;Berlin;;;;\r\n");
        const std::string card = read_bytes(cards_ / "phone-1.vcf");
        EXPECT_TRUE(card == kPhoneCard || card == patched) << what;
        if (card == patched) {
          EXPECT_TRUE(fs::exists(removed)) << what << ": patched, but nothing kept";
        }
        EXPECT_NE(sync().status, SyncStatus::failed) << what;
        EXPECT_EQ(read_bytes(cards_ / "phone-1.vcf"), patched) << what;
        int kept = 0;
        for (const auto& entry : fs::directory_iterator(removed)) {
          kept += static_cast<int>(read_bytes(entry.path()) == kPhoneCard);
        }
        EXPECT_GE(kept, 1) << what;
        EXPECT_EQ(said(sync()), std::vector<std::string>{kSummaryOfNothing}) << what;
      }
    }
  }
}

}  // namespace
}  // namespace addressbook::testing
