#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/code_page_text.h"
#include "exchange/contact.h"
#include "exchange/contact_entry.h"
#include "fuzz/fuzz_input.h"
#include "model/entry_table.h"

namespace addressbook::fuzzing {

inline void require(bool condition) {
  if (!condition) std::abort();
}

struct ReadContacts {
  std::vector<Contact> contacts;
  bool good = true;
  std::size_t failure_line = 0;
};

// Feeds the bytes in pieces of the given sizes (cycled), as reads of a file would.
template <typename Reader>
ReadContacts read_in_pieces(std::string_view bytes, const std::vector<std::size_t>& pieces) {
  Reader reader;
  ReadContacts read;
  std::size_t piece = 0;
  while (!bytes.empty() && read.good) {
    const std::size_t size = std::min(bytes.size(), pieces[piece++ % pieces.size()]);
    read.good = reader.feed(bytes.substr(0, size));
    bytes.remove_prefix(size);
    while (auto contact = reader.take()) read.contacts.push_back(std::move(*contact));
  }
  if (read.good) {
    read.good = reader.finish();
    while (auto contact = reader.take()) read.contacts.push_back(std::move(*contact));
  }
  if (!read.good) read.failure_line = reader.failure()->line;
  return read;
}

inline bool same(const ContactText& first, const ContactText& second) {
  return first.text == second.text && first.cut == second.cut && first.invalid == second.invalid;
}

inline bool same(const Contact& first, const Contact& second) {
  return first.line == second.line && same(first.name, second.name) &&
         same(first.address, second.address) && same(first.phone, second.phone) &&
         first.address_count == second.address_count && first.phone_count == second.phone_count &&
         first.phone_preferred == second.phone_preferred &&
         first.address_preferred == second.address_preferred;
}

// Any bytes: the same contacts and verdict however they are cut into reads, every value within
// what a reader keeps and valid UTF-8, and every entry made of them within the table's limits.
template <typename Reader>
void check_reader(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  std::vector<std::size_t> pieces;
  for (int count = input.byte() % 4 + 1; count > 0; --count)
    pieces.push_back(input.byte() % 64 + 1);
  const std::size_t offset = std::min(size, pieces.size() + 1);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + offset, size - offset);

  const ReadContacts whole = read_in_pieces<Reader>(bytes, {bytes.size() + 1});
  const ReadContacts cut = read_in_pieces<Reader>(bytes, pieces);
  require(whole.good == cut.good && whole.failure_line == cut.failure_line);
  require(whole.contacts.size() == cut.contacts.size());
  for (std::size_t index = 0; index < whole.contacts.size(); ++index) {
    const Contact& contact = whole.contacts[index];
    require(same(contact, cut.contacts[index]));
    for (const ContactText* text : {&contact.name, &contact.address, &contact.phone}) {
      bool invalid = false;
      require(valid_utf8(text->text, invalid) == text->text && !invalid);
      // Unescaping and joining never more than double what was kept.
      require(text->text.size() <= 3 * kKeptValueBytes);
    }
    const ContactEntry entry = entry_of_contact(contact);
    require(!entry.name.empty() && entry.name.size() <= static_cast<std::size_t>(kNameLimit));
    require(!entry.address.empty() &&
            entry.address.size() <= static_cast<std::size_t>(kAddressLimit));
    // An entry without a reported problem is the contact exactly.
    if (entry.problems.empty()) {
      require(utf8_from_code_page(entry.name) == contact.name.text);
      require(utf8_from_code_page(entry.address) == contact.address.text);
      require(std::to_string(entry.phone) == phone_digits(contact.phone.text));
    }
  }
}

}  // namespace addressbook::fuzzing
