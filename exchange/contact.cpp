#include "exchange/contact.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace addressbook {

namespace {

int rank_of_preference(int preference) {
  return preference == 0 ? INT_MAX : preference;
}

void count(ValuesNotKept& not_kept, ValueKind kind) {
  ++not_kept.by_kind[static_cast<std::size_t>(kind)];
}

}  // namespace

bool kept_over(const ContactValue& value, const ContactValue& kept) {
  if (value.number != kept.number) return value.number;
  const int rank = rank_of_preference(value.preference);
  const int kept_rank = rank_of_preference(kept.preference);
  return rank < kept_rank || (rank == kept_rank && value.kind < kept.kind);
}

std::size_t ValuesNotKept::count() const {
  return std::accumulate(by_kind.begin(), by_kind.end(), std::size_t{0});
}

std::size_t chosen_value(const std::vector<ContactValue>& values) {
  std::size_t best = 0;
  for (std::size_t index = 1; index < values.size(); ++index) {
    if (kept_over(values[index], values[best])) best = index;
  }
  return best;
}

void keep_value(std::vector<ContactValue>& values, ValuesNotKept& not_kept, ContactValue value) {
  if (values.size() <= kKeptValues) {
    values.push_back(std::move(value));
    return;
  }
  // The list is full: a value chosen over all kept ones takes the place of the last that is
  // not the chosen one, so the best of all stays whatever its position.
  const std::size_t best = chosen_value(values);
  if (!kept_over(value, values[best])) {
    count(not_kept, value.kind);
    return;
  }
  const std::size_t last = best == values.size() - 1 ? values.size() - 2 : values.size() - 1;
  count(not_kept, values[last].kind);
  values.erase(values.begin() + static_cast<std::ptrdiff_t>(last));
  values.push_back(std::move(value));
}

void note_passed_over(Contact& contact, std::string words) {
  if (contact.passed_over.size() < kKeptValues) {
    contact.passed_over.push_back(std::move(words));
  } else {
    ++contact.passed_over_more;
  }
}

void append_part(std::string& joined, std::string_view part, std::string_view separator) {
  if (part.empty()) return;
  if (!joined.empty()) joined.append(separator);
  joined.append(part);
}

void keep_unplaced(Contact& contact, std::string_view name) {
  if (contact.unplaced.size() < kKeptValues &&
      std::find(contact.unplaced.begin(), contact.unplaced.end(), name) == contact.unplaced.end()) {
    contact.unplaced.emplace_back(name);
  }
}

}  // namespace addressbook
