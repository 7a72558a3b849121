#include "sync/merge.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "exchange/sha1.h"
#include "model/entry_table.h"

namespace addressbook {
namespace {

const BookRecord kAnn{"Ann", "Hill", 5551234};
const BookRecord kBob{"Bob", "Dale", 5559876};
const BookRecord kBobMoved{"Bob", "12 Sea Rd", 5559876};
const BookRecord kCid{"Cid Lee", "Oak Lane 3", -5};
const BookRecord kDee{"Dee", "-", 0};
// A phone-made card: +49 170 1234567 and a second number, stored as the table can.
const BookRecord kEva{"Eva", "Berlin", 491701234567};
const CardFields kAddressField{false, true, false};
const CardFields kPhoneField{false, false, true};
const std::vector<std::string> kEvaLosses = {
    "kept the mobile number 491701234567; left out 0221123456 (home)",
    "the leading + of +49 170 1234567 is not kept"};

// A card's digest stands for its bytes: a file and how often it was edited.
std::string hash_of(const std::string& file, int version) {
  return file + "#" + std::to_string(version);
}

FolderCard card(const std::string& file, int version, const BookRecord& record,
                std::vector<std::string> losses = {}) {
  return FolderCard{file, hash_of(file, version), "uid-" + file,
                    CardEntry{record, std::move(losses), "\"" + record.name + "\"", false}, ""};
}

FolderCard unreadable(const std::string& file, int version) {
  return FolderCard{file, hash_of(file, version), "", std::nullopt, "holds no card"};
}

SyncedRecord synced(const BookRecord& record, const std::string& file, int version) {
  return SyncedRecord{record, "uid-" + file, file, hash_of(file, version), ""};
}

SyncState state_of(std::vector<SyncedRecord> records, std::vector<OutsideCard> outside = {}) {
  return SyncState{"/home/ann/.contacts/book", std::move(records), std::move(outside), {}};
}

struct MergeCase {
  const char* what;
  SyncState last;
  std::vector<BookRecord> book;
  std::vector<FolderCard> folder;
  // What comes out.
  std::vector<BookRecord> book_after = {};
  std::vector<std::string> written = {};  // file names of new cards
  std::vector<std::string> removed = {};
  SyncCounts counts = {};
  std::vector<std::pair<BookRecord, std::string>> state_after = {};  // each record, its card file
  std::vector<std::string> outside_after = {};
  std::vector<SyncNote> notes = {};
  std::vector<std::pair<std::string, CardFields>> patched = {};  // each card patched, its fields
};

SyncCounts counts(int added, int removed, int replaced, int written, int cards_removed,
                  int conflicts = 0, int outside = 0, int unreadable = 0) {
  return SyncCounts{added,         removed,   replaced, written,
                    cards_removed, conflicts, outside,  unreadable};
}

// UIDs as a counter gives them, so the cards written are known.
class CountingUids {
 public:
  std::string operator()() { return "new-" + std::to_string(++count_); }

 private:
  int count_ = 0;
};

SyncPlan merge(const MergeCase& c) {
  CountingUids uids;
  return merge_book_and_folder(c.last, c.book, c.folder, [&uids] { return uids(); });
}

// What holds for every merge: the state describes the book row by row, each record with the
// card it now agrees with, each card written is the record's own, and no card is written over.
void expect_consistent(const MergeCase& c, const SyncPlan& plan) {
  std::map<std::string, const FolderCard*> folder;
  for (const FolderCard& existing : c.folder) folder.emplace(existing.file, &existing);
  std::map<std::string, const CardWrite*> writes;
  for (const CardWrite& write : plan.writes) {
    EXPECT_FALSE(folder.contains(write.file)) << c.what << ": " << write.file << " written over";
    writes.emplace(write.file, &write);
  }
  ASSERT_EQ(plan.state.records.size(), plan.book.size()) << c.what;
  std::set<std::string> files;
  for (std::size_t row = 0; row < plan.book.size(); ++row) {
    const SyncedRecord& synced_record = plan.state.records[row];
    // An edit waits in the book, against the state's record, while its card cannot be read.
    const auto now = std::find_if(c.folder.begin(), c.folder.end(), [&](const FolderCard& f) {
      return f.file == synced_record.file;
    });
    if (now == c.folder.end() || now->entry) {
      EXPECT_EQ(synced_record.record, plan.book[row]) << c.what << ", row " << row;
    }
    EXPECT_TRUE(files.insert(synced_record.file).second) << c.what << ": " << synced_record.file;
    if (const auto write = writes.find(synced_record.file); write != writes.end()) {
      EXPECT_EQ(write->second->bytes, card_of_record(synced_record.uid, synced_record.record))
          << c.what;
      EXPECT_EQ(synced_record.file, synced_record.uid + ".vcf") << c.what;
      EXPECT_EQ(synced_record.card_hash, hex_of(sha1(write->second->bytes))) << c.what;
    } else {
      ASSERT_TRUE(folder.contains(synced_record.file)) << c.what << ": " << synced_record.file;
      // A card that cannot be read keeps the digest it agreed with, to be read again.
      const FolderCard& card_now = *folder.at(synced_record.file);
      if (card_now.entry) {
        EXPECT_EQ(synced_record.card_hash, card_now.hash) << c.what;
      }
      // And remembers the bytes it could not read, so that they are news only once.
      EXPECT_EQ(synced_record.unread_hash, card_now.entry ? "" : card_now.hash) << c.what;
    }
  }
  for (const OutsideCard& outside : plan.state.outside) {
    ASSERT_TRUE(folder.contains(outside.file)) << c.what;
    EXPECT_EQ(outside.card_hash, folder.at(outside.file)->hash) << c.what;
    EXPECT_TRUE(files.insert(outside.file).second) << c.what << ": " << outside.file;
  }
  EXPECT_EQ(plan.state.folder, c.last.folder) << c.what;
  // Every record that leaves the book or is replaced is kept as it was.
  EXPECT_EQ(plan.removed_records.size(),
            static_cast<std::size_t>(plan.counts.records_removed + plan.counts.records_replaced))
      << c.what;
}

const SyncState kAnnAndBob = state_of({synced(kAnn, "a.vcf", 1), synced(kBob, "b.vcf", 1)});

const MergeCase kCases[] = {
    {"nothing changed",
     kAnnAndBob,
     {kAnn, kBob},
     {card("a.vcf", 1, kAnn), card("b.vcf", 1, kBob)},
     {kAnn, kBob},
     {},
     {},
     counts(0, 0, 0, 0, 0),
     {{kAnn, "a.vcf"}, {kBob, "b.vcf"}}},
    {"a record added in the book gets a card of its own",
     kAnnAndBob,
     {kAnn, kCid, kBob},
     {card("a.vcf", 1, kAnn), card("b.vcf", 1, kBob)},
     {kAnn, kCid, kBob},
     {"new-1.vcf"},
     {},
     counts(0, 0, 0, 1, 0),
     {{kAnn, "a.vcf"}, {kCid, "new-1.vcf"}, {kBob, "b.vcf"}}},
    {"a card added to the folder goes behind the records",
     kAnnAndBob,
     {kAnn, kBob},
     {card("a.vcf", 1, kAnn), card("b.vcf", 1, kBob), card("c.vcf", 1, kCid)},
     {kAnn, kBob, kCid},
     {},
     {},
     counts(1, 0, 0, 0, 0),
     {{kAnn, "a.vcf"}, {kBob, "b.vcf"}, {kCid, "c.vcf"}}},
    {"a record removed in the book removes its unchanged card",
     kAnnAndBob,
     {kBob},
     {card("a.vcf", 1, kAnn), card("b.vcf", 1, kBob)},
     {kBob},
     {},
     {"a.vcf"},
     counts(0, 0, 0, 0, 1),
     {{kBob, "b.vcf"}}},
    {"a record deleted and another added: the card goes, the new record gets its own",
     kAnnAndBob,
     {kBob, kCid},
     {card("a.vcf", 1, kAnn), card("b.vcf", 1, kBob)},
     {kBob, kCid},
     {"new-1.vcf"},
     {"a.vcf"},
     counts(0, 0, 0, 1, 1),
     {{kBob, "b.vcf"}, {kCid, "new-1.vcf"}}},
    {"a state edited by hand keeps the card that the record still agrees with",
     state_of({synced(kAnn, "a.vcf", 1), synced(BookRecord{"Eve", "Bay", 5}, "eva.vcf", 1)}),
     {kAnn, kEva},
     {card("a.vcf", 1, kAnn), card("eva.vcf", 1, kEva, kEvaLosses)},
     {kAnn, kEva},
     {},
     {},
     counts(0, 0, 0, 0, 0),
     {{kAnn, "a.vcf"}, {kEva, "eva.vcf"}}},
    {"a card removed from the folder removes its record",
     kAnnAndBob,
     {kAnn, kBob},
     {card("b.vcf", 1, kBob)},
     {kBob},
     {},
     {},
     counts(0, 1, 0, 0, 0),
     {{kBob, "b.vcf"}}},
    {"removed on both sides",
     kAnnAndBob,
     {kBob},
     {card("b.vcf", 1, kBob)},
     {kBob},
     {},
     {},
     counts(0, 0, 0, 0, 0),
     {{kBob, "b.vcf"}}},
    {"a card changed in the folder replaces its record in the same row",
     state_of({synced(kAnn, "a.vcf", 1), synced(kBob, "b.vcf", 1), synced(kCid, "c.vcf", 1)}),
     {kAnn, kBob, kCid},
     {card("a.vcf", 1, kAnn), card("b.vcf", 2, kBobMoved), card("c.vcf", 1, kCid)},
     {kAnn, kBobMoved, kCid},
     {},
     {},
     counts(0, 0, 1, 0, 0),
     {{kAnn, "a.vcf"}, {kBobMoved, "b.vcf"}, {kCid, "c.vcf"}}},
    {"a card changed only where the book has no place keeps its record",
     kAnnAndBob,
     {kAnn, kBob},
     {card("a.vcf", 2, kAnn), card("b.vcf", 1, kBob)},
     {kAnn, kBob},
     {},
     {},
     counts(0, 0, 0, 0, 0),
     {{kAnn, "a.vcf"}, {kBob, "b.vcf"}}},
    {"deleted in the book but changed in the folder: the card wins",
     kAnnAndBob,
     {kAnn},
     {card("a.vcf", 1, kAnn), card("b.vcf", 2, kBobMoved)},
     {kAnn, kBobMoved},
     {},
     {},
     counts(1, 0, 0, 0, 0, 1),
     {{kAnn, "a.vcf"}, {kBobMoved, "b.vcf"}},
     {},
     {{"b.vcf",
       "\"Bob\": deleted in the book, but its card changed in the folder since the last "
       "sync; the card wins and its contact comes back"}}},
    {"a phone's card comes in with its losses said",
     state_of({}),
     {},
     {card("eva.vcf", 1, kEva, kEvaLosses)},
     {kEva},
     {},
     {},
     counts(1, 0, 0, 0, 0),
     {{kEva, "eva.vcf"}},
     {},
     {{"eva.vcf", "\"Eva\": " + kEvaLosses[0]}, {"eva.vcf", "\"Eva\": " + kEvaLosses[1]}}},
    {"a card read in with losses is never written back from its record",
     state_of({synced(kEva, "eva.vcf", 1)}),
     {kEva},
     {card("eva.vcf", 1, kEva, kEvaLosses)},
     {kEva},
     {},
     {},
     counts(0, 0, 0, 0, 0),
     {{kEva, "eva.vcf"}}},
    {"nor when the phone edits it: the record is replaced, the card left as it is",
     state_of({synced(kEva, "eva.vcf", 1)}),
     {kEva},
     {card("eva.vcf", 2, BookRecord{"Eva", "Hamburg", 491701234567}, kEvaLosses)},
     {BookRecord{"Eva", "Hamburg", 491701234567}},
     {},
     {},
     counts(0, 0, 1, 0, 0),
     {{BookRecord{"Eva", "Hamburg", 491701234567}, "eva.vcf"}},
     {},
     {{"eva.vcf", "\"Eva\": " + kEvaLosses[0]}, {"eva.vcf", "\"Eva\": " + kEvaLosses[1]}}},
    {"identical records get a card each",
     state_of({}),
     {kAnn, kAnn, kAnn},
     {},
     {kAnn, kAnn, kAnn},
     {"new-1.vcf", "new-2.vcf", "new-3.vcf"},
     {},
     counts(0, 0, 0, 3, 0),
     {{kAnn, "new-1.vcf"}, {kAnn, "new-2.vcf"}, {kAnn, "new-3.vcf"}}},
    {"identical cards become a record each",
     state_of({}),
     {},
     {card("x.vcf", 1, kAnn), card("y.vcf", 1, kAnn)},
     {kAnn, kAnn},
     {},
     {},
     counts(2, 0, 0, 0, 0),
     {{kAnn, "x.vcf"}, {kAnn, "y.vcf"}}},
    {"one of two identical records deleted: one card goes, the other stays",
     state_of({synced(kAnn, "x.vcf", 1), synced(kAnn, "y.vcf", 1)}),
     {kAnn},
     {card("x.vcf", 1, kAnn), card("y.vcf", 1, kAnn)},
     {kAnn},
     {},
     {"y.vcf"},
     counts(0, 0, 0, 0, 1),
     {{kAnn, "x.vcf"}}},
    {"a first sync pairs what agrees and copies the rest",
     state_of({}),
     {kAnn, kBob},
     {card("a.vcf", 1, kAnn), card("c.vcf", 1, kCid)},
     {kAnn, kBob, kCid},
     {"new-1.vcf"},
     {},
     counts(1, 0, 0, 1, 0),
     {{kAnn, "a.vcf"}, {kBob, "new-1.vcf"}, {kCid, "c.vcf"}}},
    {"a card written by a sync whose state was lost is paired, not written again",
     state_of({synced(kAnn, "a.vcf", 1)}),
     {kAnn, kBob},
     {card("a.vcf", 1, kAnn), card("0f.vcf", 1, kBob)},
     {kAnn, kBob},
     {},
     {},
     counts(0, 0, 0, 0, 0),
     {{kAnn, "a.vcf"}, {kBob, "0f.vcf"}}},
    {"a record stored from a card by a sync whose state was lost is paired with it",
     state_of({synced(kAnn, "a.vcf", 1)}),
     {kAnn, kEva},
     {card("a.vcf", 1, kAnn), card("eva.vcf", 1, kEva, kEvaLosses)},
     {kAnn, kEva},
     {},
     {},
     counts(0, 0, 0, 0, 0),
     {{kAnn, "a.vcf"}, {kEva, "eva.vcf"}}},
    {"a record replaced by a sync whose state was lost is no conflict",
     state_of({synced(kAnn, "a.vcf", 1), synced(kBob, "b.vcf", 1)}),
     {kAnn, kBobMoved},
     {card("a.vcf", 1, kAnn), card("b.vcf", 2, kBobMoved)},
     {kAnn, kBobMoved},
     {},
     {},
     counts(0, 0, 0, 0, 0),
     {{kAnn, "a.vcf"}, {kBobMoved, "b.vcf"}}},
    {"a card that cannot be read stays in the folder and out of the book",
     kAnnAndBob,
     {kAnn, kBob},
     {card("a.vcf", 1, kAnn), card("b.vcf", 1, kBob), unreadable("bad.vcf", 1)},
     {kAnn, kBob},
     {},
     {},
     counts(0, 0, 0, 0, 0, 0, 0, 1),
     {{kAnn, "a.vcf"}, {kBob, "b.vcf"}},
     {"bad.vcf"},
     {{"bad.vcf", "holds no card; it stays in the folder, not in the book"}}},
    {"the same card that cannot be read, at the next sync: said, but no news",
     state_of({synced(kAnn, "a.vcf", 1)}, {{"bad.vcf", hash_of("bad.vcf", 1)}}),
     {kAnn},
     {card("a.vcf", 1, kAnn), unreadable("bad.vcf", 1)},
     {kAnn},
     {},
     {},
     counts(0, 0, 0, 0, 0, 0, 0, 1),
     {{kAnn, "a.vcf"}},
     {"bad.vcf"},
     {{"bad.vcf", "holds no card; it stays in the folder, not in the book", false}}},
    {"changed and still unreadable: news again",
     state_of({synced(kAnn, "a.vcf", 1)}, {{"bad.vcf", hash_of("bad.vcf", 1)}}),
     {kAnn},
     {card("a.vcf", 1, kAnn), unreadable("bad.vcf", 2)},
     {kAnn},
     {},
     {},
     counts(0, 0, 0, 0, 0, 0, 0, 1),
     {{kAnn, "a.vcf"}},
     {"bad.vcf"},
     {{"bad.vcf", "holds no card; it stays in the folder, not in the book"}}},
    {"a card that can no longer be read leaves its record as it was",
     kAnnAndBob,
     {kAnn, kBob},
     {card("a.vcf", 1, kAnn), unreadable("b.vcf", 2)},
     {kAnn, kBob},
     {},
     {},
     counts(0, 0, 0, 0, 0, 0, 0, 1),
     {{kAnn, "a.vcf"}, {kBob, "b.vcf"}},
     {},
     {{"b.vcf", "holds no card; its record stays as it was"}}},
    {"an address edited in the book patches only that field of its card",
     kAnnAndBob,
     {kAnn, kBobMoved},
     {card("a.vcf", 1, kAnn), card("b.vcf", 1, kBob)},
     {kAnn, kBobMoved},
     {},
     {},
     counts(0, 0, 0, 1, 0),
     {{kAnn, "a.vcf"}, {kBobMoved, "b.vcf"}},
     {},
     {},
     {{"b.vcf", kAddressField}}},
    {"an edit after a sort is still an edit",
     state_of({synced(kAnn, "a.vcf", 1), synced(kBob, "b.vcf", 1), synced(kCid, "c.vcf", 1)}),
     {kCid, kAnn, BookRecord{"Bob", "Dale", 5550000}},
     {card("a.vcf", 1, kAnn), card("b.vcf", 1, kBob), card("c.vcf", 1, kCid)},
     {kCid, kAnn, BookRecord{"Bob", "Dale", 5550000}},
     {},
     {},
     counts(0, 0, 0, 1, 0),
     {{kCid, "c.vcf"}, {kAnn, "a.vcf"}, {BookRecord{"Bob", "Dale", 5550000}, "b.vcf"}},
     {},
     {},
     {{"b.vcf", kPhoneField}}},
    {"the card's number and the book's address: one contact with both",
     kAnnAndBob,
     {kAnn, kBobMoved},
     {card("a.vcf", 1, kAnn), card("b.vcf", 2, BookRecord{"Bob", "Dale", 5550000})},
     {kAnn, BookRecord{"Bob", "12 Sea Rd", 5550000}},
     {},
     {},
     counts(0, 0, 1, 1, 0),
     {{kAnn, "a.vcf"}, {BookRecord{"Bob", "12 Sea Rd", 5550000}, "b.vcf"}},
     {},
     {},
     {{"b.vcf", kAddressField}}},
    {"the number changed on both sides: the card's is kept, the book's named",
     kAnnAndBob,
     {kAnn, BookRecord{"Bob", "Dale", 5550001}},
     {card("a.vcf", 1, kAnn), card("b.vcf", 2, BookRecord{"Bob", "Dale", 5550002})},
     {kAnn, BookRecord{"Bob", "Dale", 5550002}},
     {},
     {},
     counts(0, 0, 1, 0, 0, 1),
     {{kAnn, "a.vcf"}, {BookRecord{"Bob", "Dale", 5550002}, "b.vcf"}},
     {},
     {{"b.vcf",
       "\"Bob\": the number changed in the book and in the card since the last sync; the "
       "card's 5550002 is kept, the book's was 5550001 (--book-wins keeps the book's)"}}},
    {"changed in the book, its card deleted: the record stays with a new card",
     kAnnAndBob,
     {kAnn, kBobMoved},
     {card("a.vcf", 1, kAnn)},
     {kAnn, kBobMoved},
     {"new-1.vcf"},
     {},
     counts(0, 0, 0, 1, 0, 1),
     {{kAnn, "a.vcf"}, {kBobMoved, "new-1.vcf"}},
     {},
     {{"b.vcf",
       "\"Bob\": changed in the book, but its card was deleted from the folder since the last "
       "sync; the record stays and gets a new card"}}},
    {"a state lost: a contact changed on both sides is paired by its name, not doubled",
     state_of({}),
     {kAnn, kBobMoved},
     {card("a.vcf", 1, kAnn), card("b.vcf", 2, BookRecord{"Bob", "Dale", 5550000})},
     {kAnn, BookRecord{"Bob", "Dale", 5550000}},
     {},
     {},
     counts(0, 0, 1, 0, 0, 2),
     {{kAnn, "a.vcf"}, {BookRecord{"Bob", "Dale", 5550000}, "b.vcf"}},
     {},
     {{"b.vcf",
       "\"Bob\": the address differs between the book and the card, and no earlier sync tells "
       "which is newer; the card's \"Dale\" is kept, the book's was \"12 Sea Rd\" "
       "(--book-wins keeps the book's)"},
      {"b.vcf",
       "\"Bob\": the number differs between the book and the card, and no earlier sync tells "
       "which is newer; the card's 5550000 is kept, the book's was 5559876 (--book-wins keeps "
       "the book's)"}}},
    {"a state lost: a record and a card sharing name and number are one contact",
     state_of({}),
     {kBobMoved, kBob},
     {card("b.vcf", 1, kBob), card("m.vcf", 1, BookRecord{"Bob", "Moor", 5559876})},
     {BookRecord{"Bob", "Moor", 5559876}, kBob},
     {},
     {},
     counts(0, 0, 1, 0, 0, 1),
     {{BookRecord{"Bob", "Moor", 5559876}, "m.vcf"}, {kBob, "b.vcf"}},
     {},
     {{"m.vcf",
       "\"Bob\": the address differs between the book and the card, and no earlier sync tells "
       "which is newer; the card's \"Moor\" is kept, the book's was \"12 Sea Rd\" "
       "(--book-wins keeps the book's)"}}},
    {"a card renamed in the folder is found by its UID",
     kAnnAndBob,
     {kAnn, kBob},
     {card("a.vcf", 1, kAnn), FolderCard{"renamed.vcf", hash_of("b.vcf", 1), "uid-b.vcf",
                                         CardEntry{kBob, {}, "\"Bob\"", false}, ""}},
     {kAnn, kBob},
     {},
     {},
     counts(0, 0, 0, 0, 0),
     {{kAnn, "a.vcf"}, {kBob, "renamed.vcf"}}},
    {"a card that still cannot be read, its bytes as at the last sync: said, but no news",
     state_of({synced(kAnn, "a.vcf", 1),
               SyncedRecord{kBob, "uid-b.vcf", "b.vcf", hash_of("b.vcf", 1), hash_of("b.vcf", 2)}}),
     {kAnn, kBob},
     {card("a.vcf", 1, kAnn), unreadable("b.vcf", 2)},
     {kAnn, kBob},
     {},
     {},
     counts(0, 0, 0, 0, 0, 0, 0, 1),
     {{kAnn, "a.vcf"}, {kBob, "b.vcf"}},
     {},
     {{"b.vcf", "holds no card; its record stays as it was", false}}},
    {"a card that cannot be read again, with other bytes: news",
     state_of({synced(kAnn, "a.vcf", 1),
               SyncedRecord{kBob, "uid-b.vcf", "b.vcf", hash_of("b.vcf", 1), hash_of("b.vcf", 2)}}),
     {kAnn, kBob},
     {card("a.vcf", 1, kAnn), unreadable("b.vcf", 3)},
     {kAnn, kBob},
     {},
     {},
     counts(0, 0, 0, 0, 0, 0, 0, 1),
     {{kAnn, "a.vcf"}, {kBob, "b.vcf"}},
     {},
     {{"b.vcf", "holds no card; its record stays as it was"}}},
    {"a record deleted in the book whose card can no longer be read: the card waits outside",
     kAnnAndBob,
     {kAnn},
     {card("a.vcf", 1, kAnn), unreadable("b.vcf", 2)},
     {kAnn},
     {},
     {},
     counts(0, 0, 0, 0, 0, 0, 0, 1),
     {{kAnn, "a.vcf"}},
     {"b.vcf"},
     {{"b.vcf",
       "holds no card; its record left the book, but the card changed, so it stays in the "
       "folder"}}},
    {"an edit whose card cannot be read waits for the card",
     kAnnAndBob,
     {kAnn, kBobMoved},
     {card("a.vcf", 1, kAnn), unreadable("b.vcf", 2)},
     {kAnn, kBobMoved},
     {},
     {},
     counts(0, 0, 0, 0, 0, 0, 0, 1),
     {{kAnn, "a.vcf"}, {kBob, "b.vcf"}},
     {},
     {{"b.vcf", "holds no card; its record stays as it was"}}},
};

TEST(Merge, EachChangeOnEitherSideReachesTheOtherAndNothingIsLost) {
  for (const MergeCase& c : kCases) {
    const SyncPlan plan = merge(c);
    expect_consistent(c, plan);
    EXPECT_EQ(plan.book, c.book_after) << c.what;
    std::vector<std::string> written;
    for (const CardWrite& write : plan.writes) written.push_back(write.file);
    EXPECT_EQ(written, c.written) << c.what;
    std::vector<std::string> removed;
    for (const CardRemoval& removal : plan.removals) {
      removed.push_back(removal.file);
      const auto existing =
          std::find_if(c.folder.begin(), c.folder.end(),
                       [&](const FolderCard& f) { return f.file == removal.file; });
      ASSERT_NE(existing, c.folder.end()) << c.what;
      EXPECT_EQ(removal.hash, existing->hash) << c.what;
    }
    EXPECT_EQ(removed, c.removed) << c.what;
    EXPECT_EQ(plan.counts, c.counts) << c.what;
    std::vector<std::pair<BookRecord, std::string>> state;
    for (const SyncedRecord& record : plan.state.records)
      state.emplace_back(record.record, record.file);
    EXPECT_EQ(state, c.state_after) << c.what;
    std::vector<std::string> outside;
    for (const OutsideCard& card : plan.state.outside) outside.push_back(card.file);
    EXPECT_EQ(outside, c.outside_after) << c.what;
    ASSERT_EQ(plan.notes.size(), c.notes.size()) << c.what;
    for (std::size_t index = 0; index < c.notes.size(); ++index) {
      EXPECT_EQ(plan.notes[index].file, c.notes[index].file) << c.what;
      EXPECT_EQ(plan.notes[index].text, c.notes[index].text) << c.what;
      EXPECT_EQ(plan.notes[index].needs_user, c.notes[index].needs_user) << c.what;
    }
    std::vector<std::pair<std::string, CardFields>> patched;
    for (const CardPatch& patch : plan.patches) {
      patched.emplace_back(patch.file, patch.fields);
      const auto existing = std::find_if(c.folder.begin(), c.folder.end(),
                                         [&](const FolderCard& f) { return f.file == patch.file; });
      ASSERT_NE(existing, c.folder.end()) << c.what;
      EXPECT_EQ(patch.hash, existing->hash) << c.what;
      ASSERT_LT(patch.state_record, plan.state.records.size()) << c.what;
      EXPECT_EQ(plan.state.records[patch.state_record].file, patch.file) << c.what;
      EXPECT_EQ(plan.state.records[patch.state_record].record, patch.record) << c.what;
    }
    EXPECT_EQ(patched, c.patched) << c.what;
  }
}

// A book of count records with their cards, as the last sync left them.
struct FullBook {
  explicit FullBook(int count) {
    for (int index = 0; index < count; ++index) {
      const BookRecord record{"P" + std::to_string(index), "Street", 1000 + index};
      const std::string file = "p" + std::to_string(index) + ".vcf";
      book.push_back(record);
      folder.push_back(card(file, 1, record));
      records.push_back(synced(record, file, 1));
    }
  }
  std::vector<BookRecord> book;
  std::vector<FolderCard> folder;
  std::vector<SyncedRecord> records;
};

TEST(Merge, CardsBeyondTheBooksRoomWaitOutsideItAndComeInWhenRoomIsMade) {
  FullBook full(kMaxEntries - 1);
  MergeCase c{"three new cards for one free row", state_of(full.records), full.book, full.folder};
  for (const char* file : {"x.vcf", "y.vcf", "z.vcf"}) {
    c.folder.push_back(card(file, 1, BookRecord{file, "Far", 7}));
  }
  CountingUids uids;
  SyncPlan plan = merge_book_and_folder(c.last, c.book, c.folder, [&uids] { return uids(); });
  expect_consistent(c, plan);
  EXPECT_EQ(plan.book.size(), static_cast<std::size_t>(kMaxEntries));
  EXPECT_EQ(plan.book.back().name, "x.vcf");
  EXPECT_TRUE(plan.removals.empty() && plan.writes.empty());
  EXPECT_EQ(plan.counts, counts(1, 0, 0, 0, 0, 0, 2));
  const std::vector<OutsideCard> outside = {{"y.vcf", hash_of("y.vcf", 1)},
                                            {"z.vcf", hash_of("z.vcf", 1)}};
  EXPECT_EQ(plan.state.outside, outside);
  EXPECT_EQ(plan.notes,
            (std::vector<SyncNote>{{"",
                                    "2 cards stay in the folder outside the book, which holds its "
                                    "100 entries; they come in as entries are deleted",
                                    false}}));

  // Nothing changed: they still wait, and nothing is written.
  MergeCase again{"the same again", plan.state, plan.book, c.folder};
  SyncPlan second =
      merge_book_and_folder(again.last, again.book, again.folder, [&uids] { return uids(); });
  expect_consistent(again, second);
  EXPECT_EQ(second.state, plan.state);
  EXPECT_EQ(second.book, plan.book);
  EXPECT_TRUE(second.removals.empty() && second.writes.empty());
  EXPECT_EQ(second.counts.outside, 2);

  // One record deleted in the book: its card goes and the first waiting card comes in.
  MergeCase room{"room made", plan.state,
                 std::vector<BookRecord>(plan.book.begin() + 1, plan.book.end()), c.folder};
  SyncPlan third =
      merge_book_and_folder(room.last, room.book, room.folder, [&uids] { return uids(); });
  expect_consistent(room, third);
  EXPECT_EQ(third.book.size(), static_cast<std::size_t>(kMaxEntries));
  EXPECT_EQ(third.book.back().name, "y.vcf");
  EXPECT_EQ(third.removals.size(), 1U);
  EXPECT_EQ(third.counts, counts(1, 0, 0, 0, 1, 0, 1));
  EXPECT_EQ(third.state.outside, std::vector<OutsideCard>{outside.back()});

  // A waiting card removed from the folder is forgotten.
  MergeCase gone{"a waiting card removed", third.state, third.book,
                 std::vector<FolderCard>(c.folder.begin() + 1, c.folder.end() - 1)};
  SyncPlan fourth =
      merge_book_and_folder(gone.last, gone.book, gone.folder, [&uids] { return uids(); });
  EXPECT_TRUE(fourth.state.outside.empty());
  EXPECT_EQ(fourth.book, third.book);
}

TEST(Merge, ARecordReturningToAFullBookWaitsOutsideIt) {
  FullBook full(kMaxEntries);
  std::vector<SyncedRecord> records = full.records;
  records.push_back(synced(kBob, "b.vcf", 1));
  std::vector<FolderCard> folder = full.folder;
  folder.push_back(card("b.vcf", 2, kBobMoved));
  MergeCase c{"conflict in a full book", state_of(records), full.book, folder};
  const SyncPlan plan = merge(c);
  expect_consistent(c, plan);
  EXPECT_EQ(plan.book, full.book);
  EXPECT_EQ(plan.counts, counts(0, 0, 0, 0, 0, 1, 1));
  EXPECT_EQ(plan.state.outside, (std::vector<OutsideCard>{{"b.vcf", hash_of("b.vcf", 2)}}));
  EXPECT_EQ(plan.notes.back(),
            (SyncNote{"",
                      "1 card stays in the folder outside the book, which holds its 100 "
                      "entries; it comes in as an entry is deleted",
                      false}));
}

TEST(Merge, ANewUidNeverNamesACardThatIsThere) {
  MergeCase c{"a UID taken", state_of({}), {kAnn}, {card("new-1.vcf", 1, kBob)}};
  const SyncPlan plan = merge(c);
  expect_consistent(c, plan);
  ASSERT_EQ(plan.writes.size(), 1U);
  EXPECT_EQ(plan.writes[0].file, "new-2.vcf");
}

// A card that refused its patch: its values go to the book and the state, the book's lost
// value is named; a card that cannot be read any more leaves the book's record where it is.
TEST(Merge, ACardThatRefusesItsPatchWinsUnlessItCannotBeRead) {
  MergeCase c{"moved in the book",
              state_of({synced(kBob, "b.vcf", 1)}),
              {kBobMoved},
              {card("b.vcf", 1, kBob)}};
  const SyncPlan planned = merge(c);
  ASSERT_EQ(planned.patches.size(), 1U);
  ASSERT_EQ(planned.counts, counts(0, 0, 0, 1, 0));

  SyncPlan won = planned;
  keep_refused_card(won, planned.patches[0], c.folder);
  EXPECT_EQ(won.book, std::vector<BookRecord>{kBob});
  EXPECT_EQ(won.state.records, std::vector<SyncedRecord>{synced(kBob, "b.vcf", 1)});
  EXPECT_EQ(won.counts, counts(0, 0, 1, 0, 0, 1));
  EXPECT_EQ(won.notes.back(),
            (SyncNote{"b.vcf",
                      "\"Bob\": the card cannot be changed in place to take the book's edit (its "
                      "lines would not read back as the record), so the card's values are kept; "
                      "the book's address was \"12 Sea Rd\" (make the edit in the card itself, "
                      "on the phone, to keep it)"}));

  SyncPlan kept = planned;
  keep_refused_card(kept, planned.patches[0], {unreadable("b.vcf", 1)});
  EXPECT_EQ(kept.book, std::vector<BookRecord>{kBobMoved});
  EXPECT_EQ(kept.state.records, std::vector<SyncedRecord>{synced(kBobMoved, "b.vcf", 1)});
  EXPECT_EQ(kept.counts, counts(0, 0, 0, 0, 0));
  EXPECT_EQ(kept.notes.back().text,
            "\"Bob\": the card cannot be read, so it cannot take the book's edit; the book keeps "
            "it, the card stays as it is");
}

}  // namespace
}  // namespace addressbook
