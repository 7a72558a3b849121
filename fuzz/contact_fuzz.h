#pragma once

#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/code_page_text.h"
#include "exchange/contact.h"
#include "exchange/contact_entry.h"
#include "exchange/latin_letters.h"
#include "fuzz/fuzz_input.h"
#include "model/entry_table.h"
#include "text/code_set.h"
#include "text/cp437.h"
#include "text/utf8.h"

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

inline bool same(const std::vector<ContactValue>& first, const std::vector<ContactValue>& second) {
  return std::equal(first.begin(), first.end(), second.begin(), second.end(),
                    [](const ContactValue& one, const ContactValue& other) {
                      return same(one.text, other.text) && one.kind == other.kind &&
                             one.preference == other.preference;
                    });
}

inline bool same(const Contact& first, const Contact& second) {
  return first.line == second.line && same(first.name, second.name) &&
         same(first.phones, second.phones) && same(first.addresses, second.addresses) &&
         first.phones_not_kept == second.phones_not_kept &&
         first.addresses_not_kept == second.addresses_not_kept &&
         first.unplaced == second.unplaced && same(first.uid, second.uid) &&
         first.passed_over == second.passed_over &&
         first.passed_over_more == second.passed_over_more;
}

inline void require_text(const ContactText& text) {
  bool invalid = false;
  require(valid_utf8(text.text, invalid) == text.text && !invalid);
  // Decoding Windows-1252, unescaping and joining never more than quadruple what was kept.
  require(text.text.size() <= 4 * kKeptValueBytes);
}

// Any bytes, behind one of the prologues (the first input byte picks it, or none): the same
// contacts and verdict however they are cut into reads, every value within what a reader
// keeps and valid UTF-8, and every entry made of them within the table's limits, exactly the
// contact where it reports no loss, its report words fit for any locale.
template <typename Reader>
void check_reader(const std::uint8_t* data, std::size_t size,
                  std::span<const std::string_view> prologues) {
  FuzzInput input(data, size);
  const std::size_t prologue = input.byte() % (prologues.size() + 1);
  std::vector<std::size_t> pieces;
  for (int count = input.byte() % 4 + 1; count > 0; --count)
    pieces.push_back(input.byte() % 64 + 1);
  const std::size_t offset = std::min(size, pieces.size() + 2);
  std::string bytes = prologue == 0 ? std::string() : std::string(prologues[prologue - 1]);
  bytes.append(reinterpret_cast<const char*>(data) + offset, size - offset);

  const ReadContacts whole = read_in_pieces<Reader>(bytes, {bytes.size() + 1});
  const ReadContacts cut = read_in_pieces<Reader>(bytes, pieces);
  require(whole.good == cut.good && whole.failure_line == cut.failure_line);
  require(whole.contacts.size() == cut.contacts.size());
  for (std::size_t index = 0; index < whole.contacts.size(); ++index) {
    const Contact& contact = whole.contacts[index];
    require(same(contact, cut.contacts[index]));
    require(contact.phones.size() <= kKeptValues + 1 &&
            contact.addresses.size() <= kKeptValues + 1 && contact.unplaced.size() <= kKeptValues);
    require_text(contact.name);
    for (const ContactValue& value : contact.phones) require_text(value.text);
    for (const ContactValue& value : contact.addresses) require_text(value.text);
    for (const std::string& name : contact.unplaced) require_text({name});
    // One transliterator for the whole run, as a program makes it once.
    static LatinLetters latin;
    const ContactEntry entry = entry_of_contact(contact, &latin);
    require(!entry.name.empty() && entry.name.size() <= static_cast<std::size_t>(kNameLimit));
    require(!entry.address.empty() &&
            entry.address.size() <= static_cast<std::size_t>(kAddressLimit));
    require(std::to_string(entry.phone).size() <= static_cast<std::size_t>(kPhoneTextLimit));
    // An entry without a reported loss is the contact exactly.
    // Several phones or addresses only when they are the same one.
    if (entry.losses.empty()) {
      require(!contact.phones.empty() && !contact.addresses.empty());
      require(glyphs_as_utf8(entry.name) == contact.name.text);
      for (const ContactValue& address : contact.addresses) {
        require(glyphs_as_utf8(entry.address) == address.text.text);
      }
      for (const ContactValue& phone : contact.phones) {
        require(std::to_string(entry.phone) == phone_digits(phone.text.text));
      }
    }
    for (const Loss& loss : entry.losses) {
      require(!loss.words.empty());
      const std::string latin_1 = text_in_code_set(loss.words, "ISO-8859-1");
      require(!latin_1.empty() && latin_1.size() <= loss.words.size());
    }
  }
}

}  // namespace addressbook::fuzzing
