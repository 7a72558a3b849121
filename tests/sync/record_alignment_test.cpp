/*
 * Checks how the rows of a book are matched with the records of the last sync. A table pairs an
 * old list with a new one and gives the row expected for each old record; one test runs
 * align_records over it, another takes a pair where several old records could claim one row. The
 * last sync's records go in first, and the result is indexed by them and holds rows of the book.
 */
#include "sync/record_alignment.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace addressbook {
namespace {

const BookRecord kAnn{"Ann", "Hill", 5551234};
const BookRecord kBob{"Bob", "Dale", 5559876};
const BookRecord kCid{"Cid Lee", "Oak Lane 3", 5550005};
// An address of "-" and a number of 0 count as absent: in the case where Dee becomes Deb these two
// fields are equal, yet the expected row is none.
const BookRecord kDee{"Dee", "-", 0};

// Marks an old record that has no row any more. New rows are not listed anywhere: a row that no
// entry names is one the book added.
constexpr std::optional<std::size_t> kLeft = std::nullopt;

struct AlignmentCase {
  const char* what;
  std::vector<BookRecord> last;
  std::vector<BookRecord> book;
  std::vector<std::optional<std::size_t>> rows;  // each record of the last sync's row now
};

// In the sorted case the last sync held Cid, Ann, Bob and the book now holds Ann, Bob, Cid, so the
// entries are 2 for Cid, 0 for Ann and 1 for Bob.
const AlignmentCase kAlignmentCases[] = {
    {"unchanged", {kAnn, kBob, kCid}, {kAnn, kBob, kCid}, {0, 1, 2}},
    {"sorted: rows move, none changes", {kCid, kAnn, kBob}, {kAnn, kBob, kCid}, {2, 0, 1}},
    {"the address edited", {kAnn, kBob}, {kAnn, {"Bob", "12 Sea Rd", 5559876}}, {0, 1}},
    {"the number edited and the book sorted",
     {kCid, kBob, kAnn},
     {{"Ann", "Hill", 5550000}, kBob, kCid},
     {2, 1, 0}},
    {"the name edited", {kAnn, kBob}, {{"Anna", "Hill", 5551234}, kBob}, {0, 1}},
    {"address and number edited: the name, held by no other, tells",
     {kAnn, kBob, kCid},
     {kCid, kBob, {"Ann", "Sea Rd", 5550000}},
     {2, 1, 0}},
    {"name and address edited in place: the number kept, between the same neighbours",
     {kAnn, kBob, kCid},
     {kAnn, {"Robert", "Sea Rd", 5559876}, kCid},
     {0, 1, 2}},
    {"another book saved over this one: numbers in the same rows make no edits",
     {{"A", "a", 1}, {"B", "b", 2}, {"C", "c", 3}},
     {{"P", "p", 1}, {"Q", "q", 2}},
     {kLeft, kLeft, kLeft}},
    {"several changed in one place: a kept name still tells",
     {kAnn, kBob, kCid},
     {{"Ann", "Sea Rd", 1}, {"Bob", "Moor", 2}, kCid},
     {0, 1, 2}},
    {"every field edited: one left, one new", {kAnn, kBob}, {kAnn, {"Eve", "Bay", 7}}, {0, kLeft}},
    {"one deleted, another added sharing nothing", {kAnn, kBob}, {kAnn, kCid}, {0, kLeft}},
    {"a deletion is no edit of a neighbour", {kAnn, kBob, kCid}, {kAnn, kCid}, {0, kLeft, 1}},
    {"an added record stays new", {kAnn, kBob}, {kAnn, {"Ann", "Hill", 5550000}, kBob}, {0, 2}},
    {"of identical records, the n-th copy keeps the n-th row",
     {kAnn, kAnn, kBob},
     {kAnn, kBob, kAnn},
     {0, 2, 1}},
    {"one of two identical records edited", {kAnn, kAnn}, {kAnn, {"Ann", "Hill", 5550000}}, {0, 1}},
    {"two records of one name, both edited: the nearest row sharing two fields",
     {{"Ann", "Hill", 1}, {"Ann", "Dale", 2}},
     {{"Ann", "Dale", 3}, {"Ann", "Hill", 4}},
     {1, 0}},
    {"no address and no number share nothing: an edited name there is a new record",
     {kAnn, kDee},
     {{"Deb", "-", 0}, kAnn},
     {1, kLeft}},
    {"the book emptied", {kAnn, kBob}, {}, {kLeft, kLeft}},
};

TEST(RecordAlignment, EditsAreToldFromDeletionsAndAdditions) {
  for (const AlignmentCase& c : kAlignmentCases) {
    EXPECT_EQ(align_records(c.last, c.book), c.rows) << c.what;
  }
}

TEST(RecordAlignment, NoRowIsGivenTwice) {
  // The claims overlap on purpose: three old records share Ann's name and address, and book row 2
  // has Bob's name with Ann's address and number.
  const std::vector<BookRecord> last = {kAnn, kAnn, {"Ann", "Hill", 1}, kBob};
  const std::vector<BookRecord> book = {{"Ann", "Hill", 2}, kAnn, {"Bob", "Hill", 5551234}};
  const auto rows = align_records(last, book);
  std::vector<int> taken(book.size());
  for (const auto& row : rows) {
    if (row) {
      // Counts one claim for the row first, so a second claim makes the count 2 and fails.
      EXPECT_EQ(++taken[*row], 1) << *row;
    }
  }
}

}  // namespace
}  // namespace addressbook
