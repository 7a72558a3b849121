#include "exchange/vcard_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include <string>
#include <string_view>

#include "exchange/entry_uid.h"
#include "exchange/name_uuid.h"
#include "exchange/sha1.h"
#include "model/entry_table.h"

namespace addressbook {
namespace {

TEST(Sha1, MatchesTheStandardDigestsAcrossBlockBoundaries) {
  struct Case {
    std::string text;
    const char* digest;
  };
  const Case cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      // 56 bytes: the length no longer fits the first block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000, 'a'), "291e9a6c66994949b57ba5e650361e98fc36b1ba"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex_of(sha1(c.text)), c.digest) << "length " << c.text.size();
    // Added in pieces, as a file is read, around and across the block size.
    for (const std::size_t piece : {1U, 7U, 63U, 64U, 65U}) {
      Sha1 hash;
      for (std::size_t start = 0; start < c.text.size(); start += piece) {
        hash.add(std::string_view(c.text).substr(start, piece));
      }
      EXPECT_EQ(hex_of(hash.finish()), c.digest)
          << "length " << c.text.size() << ", pieces of " << piece;
    }
  }
}

TEST(NameUuid, SameNameSameUuidOfVersionFive) {
  // As Python's uuid.uuid5 gives it for the program's namespace.
  const std::string uuid = name_uuid("Ann\tHill\t5551234\r\n");
  EXPECT_EQ(uuid, "519fcb35-94b7-5c4d-8e6c-370814c52989");
  EXPECT_EQ(uuid, name_uuid("Ann\tHill\t5551234\r\n"));
  EXPECT_NE(uuid, name_uuid("Ann\tHill\t5551235\r\n"));
  ASSERT_EQ(uuid.size(), 36U);
  EXPECT_EQ(uuid[14], '5');
  EXPECT_NE(std::string_view("89ab").find(uuid[19]), std::string_view::npos);
}

TEST(VcardWriter, EntryBecomesACardWithItsFieldsAndCrLf) {
  const std::string_view record = "Ann Smith\t12 Hill St, Springfield\t-5\r\n";
  EXPECT_EQ(vcard_of_entry("Ann Smith", "12 Hill St, Springfield", -5,
                           "urn:uuid:" + entry_uid(record, 1)),
            "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:" +
                name_uuid("Ann Smith\t12 Hill St, Springfield\t-5\r\n") +
                "\r\nFN:Ann Smith\r\nN:Smith;Ann;;;\r\nADR:;;12 Hill St\\, Springfield;;;;\r\n"
                "TEL:-5\r\nEND:VCARD\r\n");
}

TEST(VcardWriter, TheUidIsWrittenAsGiven) {
  EXPECT_EQ(vcard_of_entry("Ann", "Hill", 1, "0b8f7c1e-2d3a-4c5b-9e6f-7a8b9c0d1e2f"),
            "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:0b8f7c1e-2d3a-4c5b-9e6f-7a8b9c0d1e2f\r\n"
            "FN:Ann\r\nN:Ann;;;;\r\nADR:;;Hill;;;;\r\nTEL:1\r\nEND:VCARD\r\n");
}

TEST(VcardWriter, CodePageBytesBecomeUtf8AndSpecialsAreEscaped) {
  const std::string card = vcard_of_entry("\x81\x01;x", "a\\b", 1, "u");
  EXPECT_NE(card.find("FN:\xC3\xBC\xE2\x98\xBA\\;x\r\n"), std::string::npos) << card;
  EXPECT_NE(card.find("ADR:;;a\\\\b;;;;\r\n"), std::string::npos) << card;
}

TEST(VcardWriter, NHasTheLastWordAsFamilyNameAndNoBlanksAround) {
  struct Case {
    const char* name;
    const char* n;
  };
  const Case cases[] = {
      {"Ann  Smith", "N:Smith;Ann;;;\r\n"},
      {" Mary  Ann Lee ", "N:Lee;Mary  Ann;;;\r\n"},
      {"Cher", "N:Cher;;;;\r\n"},
      {"  ", "N:;;;;\r\n"},
  };
  for (const Case& c : cases) {
    const std::string card = vcard_of_entry(c.name, "Hill", 1, "u");
    EXPECT_NE(card.find(c.n), std::string::npos) << '"' << c.name << "\": " << card;
    EXPECT_NE(card.find(std::string("FN:") + c.name + "\r\n"), std::string::npos) << card;
  }
}

TEST(EntryUid, EveryEntryHasItsOwnUidAndTheNthCopyAlwaysTheSame) {
  auto table = std::make_unique<EntryTable>();
  const auto put = [&table](std::string_view name, std::int64_t phone) {
    store_row(*table, static_cast<std::size_t>(table->add_count++), name, "Hill", phone);
  };
  put("Ann", 1);
  put("Ann", 1);
  put("Bob", 2);
  put("Ann", 1);
  const std::vector<std::string> uids = entry_uids(*table);
  ASSERT_EQ(uids.size(), 4U);
  // The first copy keeps the UID a record always had.
  EXPECT_EQ(uids[0], name_uuid("Ann\tHill\t1\r\n"));
  EXPECT_EQ(uids[1], name_uuid("Ann\tHill\t1\r\n2"));
  EXPECT_EQ(uids[3], name_uuid("Ann\tHill\t1\r\n3"));
  EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), uids.size());
  // The same table, and a table with one more copy in front, give each copy the same UID.
  EXPECT_EQ(entry_uids(*table), uids);
  put("Bob", 2);
  EXPECT_EQ(entry_uids(*table).back(), name_uuid("Bob\tHill\t2\r\n2"));
}

TEST(VcardWriter, FoldsAt75BytesWithoutSplittingACharacter) {
  for (std::size_t length = 70; length < 240; ++length) {
    // Two-byte and three-byte characters behind an odd prefix land on every fold position.
    std::string line = "FN:x";
    while (line.size() < length) line += (line.size() % 3 == 0) ? "\xC3\xBC" : "\xE2\x95\x90";
    const std::string folded = fold_vcard_line(line);
    std::string joined;
    std::size_t start = 0;
    while (start < folded.size()) {
      const std::size_t end = folded.find("\r\n", start);
      ASSERT_NE(end, std::string::npos);
      const std::string_view physical(folded.data() + start, end - start);
      EXPECT_LE(physical.size(), 75U) << "length " << length;
      ASSERT_FALSE(physical.empty());
      // No line begins with a continuation byte of UTF-8.
      const std::string_view content = start == 0 ? physical : physical.substr(1);
      if (start != 0) {
        EXPECT_EQ(physical.front(), ' ');
      }
      EXPECT_NE(static_cast<unsigned char>(content.front()) & 0xC0U, 0x80U) << "length " << length;
      joined.append(content);
      start = end + 2;
    }
    EXPECT_EQ(joined, line);
  }
}

}  // namespace
}  // namespace addressbook
