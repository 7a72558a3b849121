#include "exchange/contact.h"

#include <algorithm>

namespace addressbook {

void keep_value(std::vector<ContactValue>& values, std::size_t& not_kept, ContactValue value) {
  if (values.size() < kKeptValues) {
    values.push_back(std::move(value));
  } else {
    ++not_kept;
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
