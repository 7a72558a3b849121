#include "commands/sort_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/session.h"

namespace addressbook::testing {
namespace {

std::vector<std::string> names_of(const EntryTable& table) {
  std::vector<std::string> names;
  for (const EntryRow& row : entries_of(table)) {
    names.push_back(row.name);
  }
  return names;
}

struct OrderCase {
  std::vector<std::string> before;
  std::vector<std::string> after;
};

TEST(SortAllEntries, OrdersNamesByUnsignedBytes) {
  const OrderCase cases[] = {
      {{"bob", "Adam", "Zoe"}, {"Adam", "Zoe", "bob"}},
      {{"Alan", "Al"}, {"Al", "Alan"}},
      {{"Zed", "7up", "Ann"}, {"7up", "Ann", "Zed"}},
      {{"\xE9tienne", "zoe", "Adam"}, {"Adam", "zoe", "\xE9tienne"}},
      {{"Ann Lee", "Ann", "AnnLee"}, {"Ann", "Ann Lee", "AnnLee"}},
      {{"Solo"}, {"Solo"}},
  };
  for (const OrderCase& c : cases) {
    EntryTable table;
    std::vector<EntryRow> rows;
    for (const std::string& name : c.before) {
      rows.push_back({name, "", 0});
    }
    fill_table(table, rows);
    EXPECT_EQ(SortAllEntries(table), 0);
    EXPECT_EQ(names_of(table), c.after) << "first name before: " << c.before.front();
  }
}

TEST(SortAllEntries, EqualNamesKeepTheirOrderAndTheirOwnFields) {
  EntryTable table;
  // Four entries make an odd number of passes, so swapping equal names would show.
  fill_table(table,
             {{"Bob", "Mill", 1}, {"Ann", "Quay", 2}, {"Bob", "Harbour", 3}, {"Cy", "Dock", 4}});
  EXPECT_EQ(SortAllEntries(table), 0);
  EXPECT_EQ(entries_of(table),
            (std::vector<EntryRow>{
                {"Ann", "Quay", 2}, {"Bob", "Mill", 1}, {"Bob", "Harbour", 3}, {"Cy", "Dock", 4}}));
}

TEST(SortAllEntries, HundredEntriesInReverseEndAscending) {
  EntryTable table;
  std::vector<EntryRow> rows;
  rows.reserve(kMaxEntries);
  for (int number = kMaxEntries - 1; number >= 0; --number) {
    rows.push_back({(number < 10 ? "N0" : "N") + std::to_string(number), "", number});
  }
  fill_table(table, rows);
  EXPECT_EQ(SortAllEntries(table), 0);
  const std::vector<EntryRow> sorted = entries_of(table);
  ASSERT_EQ(sorted.size(), static_cast<std::size_t>(kMaxEntries));
  for (int number = 0; number < kMaxEntries; ++number) {
    EXPECT_EQ(sorted[static_cast<std::size_t>(number)].phone, number);
  }
}

TEST(SortAllEntries, EmptyTableFailsAndRowsBehindTheEntriesStay) {
  EntryTable table;
  fill_table(table, {{"Zoe", "Quay", 9}, {"Adam", "Mill", 1}});
  table.add_count = 0;
  EXPECT_EQ(SortAllEntries(table), -1);
  table.add_count = 2;
  EXPECT_EQ(names_of(table), (std::vector<std::string>{"Zoe", "Adam"}));
}

TEST(SortAllEntries, LeavesLeftoversBehindTheEntriesAlone) {
  EntryTable table;
  fill_table(table, {{"Zoe", "", 0}, {"Bob", "", 0}, {"Adam", "", 0}});
  table.add_count = 2;
  EXPECT_EQ(SortAllEntries(table), 0);
  table.add_count = 3;
  EXPECT_EQ(names_of(table), (std::vector<std::string>{"Bob", "Zoe", "Adam"}));
}

}  // namespace
}  // namespace addressbook::testing
