#pragma once

#include <cstdint>
#include <string>

namespace addressbook {

// One entry of the book as its database record holds it: the name and the address in code
// page bytes, within the table's limits, and the stored number.
struct BookRecord {
  std::string name;
  std::string address;
  std::int64_t phone = 0;

  friend bool operator==(const BookRecord&, const BookRecord&) = default;
};

}  // namespace addressbook
