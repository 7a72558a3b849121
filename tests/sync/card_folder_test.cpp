#include "sync/card_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "exchange/sha1.h"
#include "files/posix_file_operations.h"
#include "tests/dbfile/temp_folder.h"

namespace addressbook::testing {
namespace {

namespace fs = std::filesystem;

const std::string kCard =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann-1\r\nFN:Ann\r\nTEL:1\r\nEND:VCARD\r\n";

mode_t mode_of(const fs::path& path) {
  struct stat facts {};
  EXPECT_EQ(::stat(path.c_str(), &facts), 0) << path;
  return facts.st_mode & 07777;
}

class CardFolderTest : public ::testing::Test {
 protected:
  CardFolder open() {
    std::error_code error;
    std::optional<CardFolder> folder = CardFolder::open(files_, folder_.path(), error);
    EXPECT_TRUE(folder) << error.message();
    return std::move(*folder);
  }

  PosixFileOperations files_;
  TempFolder folder_;
};

// Links are skipped, as any file that is not a regular one: read as the user, a link could bring
// a file of the user's that others may not read into the book.
TEST_F(CardFolderTest, ListsTheCardFilesAsVdirsyncerDoesAndSkipsLinks) {
  for (const char* name : {"b.vcf", "a.vcf", ".hidden.vcf", "b.VCF", "notes.txt",
                           ".addressbook-sync-0123456789abcdef.tmp", "vcf"}) {
    write_bytes(folder_ / name, kCard);
  }
  fs::create_directory(folder_ / "folder.vcf");
  fs::create_symlink(folder_ / "a.vcf", folder_ / "link.vcf");
  fs::create_symlink(folder_ / "gone", folder_ / "dangling.vcf");
  ASSERT_EQ(::mkfifo((folder_ / "pipe.vcf").c_str(), 0600), 0);
  std::vector<std::string> names;
  std::vector<SkippedCard> skipped;
  ASSERT_FALSE(open().card_names(names, skipped));
  EXPECT_EQ(names, (std::vector<std::string>{".hidden.vcf", "a.vcf", "b.vcf"}));
  std::vector<std::string> said;
  said.reserve(skipped.size());
  for (const SkippedCard& card : skipped) said.push_back(card.name + " " + card.why);
  EXPECT_EQ(said, (std::vector<std::string>{"dangling.vcf is a symbolic link, not a card file",
                                            "folder.vcf is not a regular file",
                                            "link.vcf is a symbolic link, not a card file",
                                            "pipe.vcf is not a regular file"}));
}

TEST_F(CardFolderTest, ReadGivesTheDigestOfTheWholeFileAndItsOneCard) {
  // A photo far larger than one read, so the digest spans many.
  const std::string photo = "PHOTO;ENCODING=b;TYPE=JPEG:" + std::string(300000, 'A') + "\r\n";
  const std::string big = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bo\r\n" + photo + "END:VCARD\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::string> contact_name;
    std::string problem;
  };
  const Case cases[] = {
      {"one.vcf", kCard, "Ann", ""},
      {"photo.vcf", big, "Bo", ""},
      {"two.vcf", kCard + kCard, std::nullopt, "holds 2 cards, where a card file holds one"},
      {"none.vcf", "", std::nullopt, "holds no card"},
      {"text.vcf", "Dear Ann,\r\n" + big, std::nullopt,
       "line 1: not a vCard: expected BEGIN:VCARD"},
  };
  const CardFolder folder = open();
  for (const Case& c : cases) {
    write_bytes(folder_ / c.name, c.bytes);
    CardFile card;
    ASSERT_FALSE(folder.read(c.name, card)) << c.name;
    EXPECT_EQ(card.hash, hex_of(sha1(c.bytes))) << c.name;
    EXPECT_EQ(card.contact.has_value(), c.contact_name.has_value()) << c.name;
    if (card.contact && c.contact_name) {
      EXPECT_EQ(card.contact->name.text, *c.contact_name) << c.name;
    }
    EXPECT_EQ(card.problem, c.problem) << c.name;
  }
  CardFile card;
  EXPECT_EQ(folder.read("missing.vcf", card), std::errc::no_such_file_or_directory);
}

// The folder is the one opened, whatever is put at its path later, and a card that became a
// link since it was listed is not followed.
TEST_F(CardFolderTest, ReadsStayInTheFolderOpenedAndFollowNoLink) {
  fs::create_directory(folder_ / "cards");
  write_bytes(folder_ / "cards" / "ann.vcf", kCard);
  write_bytes(folder_ / "elsewhere.vcf", kCard + kCard);
  std::error_code error;
  std::optional<CardFolder> folder = CardFolder::open(files_, folder_ / "cards", error);
  ASSERT_TRUE(folder) << error.message();
  fs::rename(folder_ / "cards", folder_ / "moved");
  fs::create_directory(folder_ / "cards");
  write_bytes(folder_ / "cards" / "ann.vcf", "planted");
  CardFile card;
  ASSERT_FALSE(folder->read("ann.vcf", card));
  EXPECT_EQ(card.hash, hex_of(sha1(kCard)));
  fs::remove(folder_ / "moved" / "ann.vcf");
  fs::create_symlink(folder_ / "elsewhere.vcf", folder_ / "moved" / "ann.vcf");
  EXPECT_EQ(folder->read("ann.vcf", card), std::errc::too_many_symbolic_link_levels);
  std::vector<std::string> names;
  std::vector<SkippedCard> skipped;
  ASSERT_FALSE(folder->card_names(names, skipped));
  EXPECT_TRUE(names.empty());
  ASSERT_EQ(skipped.size(), 1U);
  EXPECT_EQ(skipped[0].why, "is a symbolic link, not a card file");
}

TEST_F(CardFolderTest, ANewCardAppearsWholeUnderItsNameOnlyForTheUser) {
  const CardFolder folder = open();
  ASSERT_FALSE(folder.write_new("ann-1.vcf", kCard));
  EXPECT_EQ(read_bytes(folder_ / "ann-1.vcf"), kCard);
  EXPECT_EQ(mode_of(folder_ / "ann-1.vcf"), 0600U);
  // A name that is taken is never written over.
  EXPECT_EQ(folder.write_new("ann-1.vcf", "other"), std::errc::file_exists);
  EXPECT_EQ(read_bytes(folder_ / "ann-1.vcf"), kCard);
  EXPECT_EQ(folder_.names(), std::vector<std::string>{"ann-1.vcf"});
  folder.flush();
}

TEST_F(CardFolderTest, ACardIsRemovedOnlyAsItWasRead) {
  const CardFolder folder = open();
  write_bytes(folder_ / "ann.vcf", kCard);
  const std::string hash = hex_of(sha1(kCard));
  write_bytes(folder_ / "changed.vcf", kCard + "X-NOTE:new\r\n");
  EXPECT_EQ(folder.remove_unchanged("changed.vcf", hash), std::errc::operation_canceled);
  EXPECT_FALSE(folder.remove_unchanged("ann.vcf", hash));
  // One already gone is what the removal was for.
  EXPECT_FALSE(folder.remove_unchanged("ann.vcf", hash));
  EXPECT_EQ(folder_.names(), std::vector<std::string>{"changed.vcf"});
}

TEST_F(CardFolderTest, AMissingFolderIsMadeWithItsParentsOnlyForTheUser) {
  const fs::path path = folder_ / "contacts" / "book";
  ASSERT_FALSE(CardFolder::make(files_, path));
  EXPECT_EQ(mode_of(folder_ / "contacts"), 0700U);
  EXPECT_EQ(mode_of(path), 0700U);
  EXPECT_FALSE(CardFolder::make(files_, path));  // already there
  write_bytes(folder_ / "file", "x");
  EXPECT_EQ(CardFolder::make(files_, folder_ / "file"), std::errc::not_a_directory);
}

// Another sync into the same folder holds the lock of the card it is writing: that card stays.
TEST_F(CardFolderTest, OnlyTheUsersOwnDeadUnfinishedCardsAreRemoved) {
  for (const char* name :
       {".addressbook-sync-0123456789abcdef.tmp", ".addressbook-sync-x.tmp", "keep.vcf",
        ".addressbook-sync-keep.vcf", ".addressbook-save-dead", ".addressbook-save-live"}) {
    write_bytes(folder_ / name, kCard);
  }
  const UniqueFd live(::open((folder_ / ".addressbook-save-live").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(live.get(), LOCK_EX | LOCK_NB), 0);
  std::vector<std::string> expected = {".addressbook-save-live", ".addressbook-sync-keep.vcf",
                                       "keep.vcf"};
  const CardFolder folder = open();
  // Listed before, as a sync does: the removal still sees every name.
  std::vector<std::string> names;
  std::vector<SkippedCard> skipped;
  ASSERT_FALSE(folder.card_names(names, skipped));
  if (::geteuid() == 0) {
    const fs::path foreign = folder_ / ".addressbook-sync-foreign.tmp";
    write_bytes(foreign, kCard);
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    expected.insert(expected.begin() + 1, ".addressbook-sync-foreign.tmp");
  }
  folder.remove_unfinished();
  EXPECT_EQ(folder_.names(), expected);
}

}  // namespace
}  // namespace addressbook::testing
