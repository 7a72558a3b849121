#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace addressbook {

inline constexpr int kTableRows = 101;  // rows 0-99 hold entries; row 100 is the spare row
inline constexpr int kMaxEntries = 100;
inline constexpr int kNameLimit = 20;      // characters a name may have
inline constexpr int kAddressLimit = 100;  // the loader admits this much, so nothing is cut
inline constexpr int kPhoneTextLimit = 15;

// A text of at most Limit bytes in a fixed buffer, as the table's columns hold them.
template <std::size_t Limit>
class FixedText {
 public:
  // Callers have checked the length; a longer text is a programming error.
  void assign(std::string_view text) {
    assert(text.size() <= Limit);
    const std::size_t length = text.size() <= Limit ? text.size() : Limit;
    std::memcpy(bytes_.data(), text.data(), length);
    bytes_[length] = '\0';
  }
  const char* c_str() const { return bytes_.data(); }
  std::string_view view() const { return bytes_.data(); }

 private:
  std::array<char, Limit + 1> bytes_{};
};

using NameText = FixedText<kNameLimit>;
using AddressText = FixedText<kAddressLimit>;

// The only store of entries. Rows 0 to add_count - 1 are the entries in use, without gaps;
// rows behind them keep leftovers that are not entries.
struct EntryTable {
  EntryTable() = default;
  EntryTable(const EntryTable&) = delete;
  EntryTable& operator=(const EntryTable&) = delete;

  std::int16_t serial = 0;  // the row the add dialog fills next
  std::array<NameText, kTableRows> name{};
  std::array<AddressText, kTableRows> add{};
  std::array<std::int64_t, kTableRows> phone{};  // kept whole: every phone text converts exactly
  std::int16_t add_count = 0;                    // entries in use, 0 to 100
  std::int16_t phone_found = 0;                  // matches of the latest phone search
  std::int16_t name_found = 0;                   // matches of the latest name search
  std::int16_t del_entry = 0;                    // entries removed by the latest delete
};

// A row's three fields move together, so no row is ever half one entry and half another.
// Row row holds an entry of these fields, whose lengths the caller has checked.
void store_row(EntryTable& table, std::size_t row, std::string_view name, std::string_view address,
               std::int64_t phone);
// Row to of table holds what row from of source holds; source may be table itself.
void copy_row(const EntryTable& source, std::size_t from, EntryTable& table, std::size_t to);
// Rows first and second of table trade places.
void swap_rows(EntryTable& table, std::size_t first, std::size_t second);

// -1 when text has more than range characters, else 0. Every byte counts, blanks included.
std::int16_t chkstrdig(std::string_view text, int range);

// The add dialog's check of a typed phone number: -1 when it is longer than kPhoneTextLimit
// (the length is checked first), -2 when, without the white space around it, it is not an
// optional sign followed by digits, else 0. A text that passes converts to the number it
// shows, leading zeros apart.
std::int16_t check_phone_text(std::string_view text);

// The stored number of a phone text: optional white space, an optional sign, the digits up to
// the first other character. No digit there gives 0. A text of at most kPhoneTextLimit
// characters converts exactly; longer ones, which no caller passes, wrap modulo 2^64.
std::int64_t phone_from_text(std::string_view text);

// Names compare byte by byte as unsigned values; a shorter name that begins the other is
// smaller.
int compare_names(std::string_view first, std::string_view second);

// Whether a stored name is the one a query asks for: both compare without the white space
// around them, since a query is always read trimmed.
bool names_match(std::string_view query, std::string_view stored);

}  // namespace addressbook
