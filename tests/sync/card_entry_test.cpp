#include "sync/card_entry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "exchange/sha1.h"
#include "exchange/vcard_reader.h"
#include "sync/card_folder.h"
#include "sync/merge.h"

namespace addressbook {
namespace {

std::vector<Contact> contacts_of(const std::string& text) {
  VcardReader reader;
  EXPECT_TRUE(reader.feed(text) && reader.finish()) << text;
  std::vector<Contact> contacts;
  while (std::optional<Contact> contact = reader.take()) contacts.push_back(std::move(*contact));
  return contacts;
}

// Records of every byte a field can hold, blanks inside and around, the characters a vCard
// escapes, and numbers of every sign and size.
std::vector<BookRecord> tricky_records() {
  std::string pool;
  for (unsigned byte = 1; byte < 256; ++byte) {
    if (byte != 0x1A && (byte < 0x09 || byte > 0x0D)) pool.push_back(static_cast<char>(byte));
  }
  std::vector<BookRecord> records = {
      {"Ann  Smith", "12 Hill St, Springfield; back\\yard", 0},
      {" Ann ", " Hill ", -5},
      {"-", "-", 999999999999999},
      {"Bo", "a,b;c\\d:e", -99999999999999},
  };
  for (std::size_t start = 0; start < pool.size(); start += 20) {
    records.push_back({pool.substr(start, 20), pool.substr((start * 7) % pool.size(), 100),
                       static_cast<std::int64_t>(start) * 1000003});
  }
  return records;
}

TEST(CardEntry, RecordComesBackFromItsCardButForBlanksAroundItsAddress) {
  for (const BookRecord& record : tricky_records()) {
    const std::string card = card_of_record("0b8f7c1e-2d3a-4c5b-9e6f-7a8b9c0d1e2f", record);
    const std::vector<Contact> contacts = contacts_of(card);
    ASSERT_EQ(contacts.size(), 1U) << card;
    EXPECT_EQ(contacts[0].uid.text, "0b8f7c1e-2d3a-4c5b-9e6f-7a8b9c0d1e2f");
    const CardEntry entry = entry_of_card(contacts[0]);
    EXPECT_EQ(entry.record, record_from_its_card(record)) << card;
    const auto trimmed = [](const std::string& text) {
      return text.substr(text.find_first_not_of(' '),
                         text.find_last_not_of(' ') - text.find_first_not_of(' ') + 1);
    };
    EXPECT_EQ(entry.record, (BookRecord{record.name, trimmed(record.address), record.phone}))
        << card;
    // Blanks the address loses are said, as every difference is.
    EXPECT_EQ(entry.losses.empty(), trimmed(record.address) == record.address) << card;
  }
}

// A sync cut off after it wrote a record's card, or whose state was lost, finds the two again.
TEST(CardEntry, EveryRecordIsPairedWithItsOwnCardWithoutAState) {
  const std::vector<BookRecord> book = tricky_records();
  std::vector<FolderCard> folder;
  for (std::size_t index = 0; index < book.size(); ++index) {
    const std::string uid = "uid-" + std::to_string(index);
    const std::string card = card_of_record(uid, book[index]);
    const std::vector<Contact> contacts = contacts_of(card);
    ASSERT_EQ(contacts.size(), 1U);
    folder.push_back(
        FolderCard{uid + ".vcf", hex_of(sha1(card)), uid, entry_of_card(contacts[0]), ""});
  }
  const SyncPlan plan = merge_book_and_folder(SyncState{"cards", {}, {}, {}}, book, folder,
                                              [] { return std::string("new"); });
  EXPECT_EQ(plan.book, book);
  EXPECT_TRUE(plan.writes.empty());
  EXPECT_TRUE(plan.removals.empty());
  EXPECT_EQ(plan.counts, SyncCounts{});
  ASSERT_EQ(plan.state.records.size(), book.size());
  for (std::size_t index = 0; index < book.size(); ++index) {
    EXPECT_EQ(plan.state.records[index].file, "uid-" + std::to_string(index) + ".vcf");
  }
}

TEST(CardEntry, APhonesCardIsStoredAsImportStoresItWithItsLossesSaid) {
  const std::vector<Contact> contacts = contacts_of(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-1\r\nFN:Eva Phone\r\nEMAIL:eva@example.org\r\n"
      "TEL;TYPE=CELL:+49 170 1234567\r\nTEL;TYPE=HOME:0221 123456\r\n"
      "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQ==\r\nEND:VCARD\r\n");
  ASSERT_EQ(contacts.size(), 1U);
  const CardEntry entry = entry_of_card(contacts[0]);
  EXPECT_EQ(entry.record, (BookRecord{"Eva Phone", "-", 491701234567}));
  EXPECT_EQ(entry.losses, (std::vector<std::string>{
                              "no address: stored as \"-\"",
                              "kept the mobile number 491701234567; left out 0221 123456 (home)",
                              "the leading + of +49 170 1234567 is not kept"}));
  EXPECT_EQ(entry.shown_name, "\"Eva Phone\"");
  EXPECT_FALSE(entry.empty);
}

TEST(CardEntry, NewUidsAreRandomVersionFourUuidsThatNameACardFile) {
  std::set<std::string> seen;
  for (int round = 0; round < 100; ++round) {
    const std::string uid = random_uid();
    ASSERT_EQ(uid.size(), 36U);
    EXPECT_EQ(uid[14], '4');
    EXPECT_NE(std::string_view("89ab").find(uid[19]), std::string_view::npos) << uid;
    EXPECT_EQ(uid.find_first_not_of("0123456789abcdef-"), std::string::npos) << uid;
    EXPECT_TRUE(is_card_file_name(uid + ".vcf"));
    seen.insert(uid);
  }
  EXPECT_EQ(seen.size(), 100U);
}

}  // namespace
}  // namespace addressbook
