#include "model/entry_table.h"

#include <utility>

#include "text/white_space.h"

namespace addressbook {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_white_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_white_space(text.back())) text.remove_suffix(1);
  return text;
}

// Whether text is an optional sign followed by one or more decimal digits, and nothing else.
bool is_sign_and_digits(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  if (text.empty()) return false;
  for (const char character : text) {
    if (character < '0' || character > '9') return false;
  }
  return true;
}

}  // namespace

void store_row(EntryTable& table, std::size_t row, std::string_view name, std::string_view address,
               std::int64_t phone) {
  table.name[row].assign(name);
  table.add[row].assign(address);
  table.phone[row] = phone;
}

void copy_row(const EntryTable& source, std::size_t from, EntryTable& table, std::size_t to) {
  table.name[to] = source.name[from];
  table.add[to] = source.add[from];
  table.phone[to] = source.phone[from];
}

void swap_rows(EntryTable& table, std::size_t first, std::size_t second) {
  std::swap(table.name[first], table.name[second]);
  std::swap(table.add[first], table.add[second]);
  std::swap(table.phone[first], table.phone[second]);
}

std::int16_t chkstrdig(std::string_view text, int range) {
  return static_cast<std::int64_t>(text.size()) > range ? -1 : 0;
}

std::int16_t check_phone_text(std::string_view text) {
  if (chkstrdig(text, kPhoneTextLimit) == -1) return -1;
  return is_sign_and_digits(trimmed(text)) ? 0 : -2;
}

std::int64_t phone_from_text(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size() && is_white_space(text[position])) ++position;
  bool negative = false;
  if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
    negative = text[position] == '-';
    ++position;
  }
  std::uint64_t value = 0;
  for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position) {
    value = value * 10U + static_cast<std::uint64_t>(text[position] - '0');
  }
  if (negative) value = 0U - value;
  return static_cast<std::int64_t>(value);
}

int compare_names(std::string_view first, std::string_view second) {
  const std::size_t common = first.size() < second.size() ? first.size() : second.size();
  for (std::size_t index = 0; index < common; ++index) {
    const auto a = static_cast<unsigned char>(first[index]);
    const auto b = static_cast<unsigned char>(second[index]);
    if (a != b) return a - b;
  }
  if (first.size() == second.size()) return 0;
  return first.size() < second.size() ? -1 : 1;
}

bool names_match(std::string_view query, std::string_view stored) {
  return compare_names(trimmed(query), trimmed(stored)) == 0;
}

}  // namespace addressbook
