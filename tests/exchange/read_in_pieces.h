#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "exchange/contact.h"

namespace addressbook {

struct Read {
  std::vector<Contact> contacts;
  std::optional<ReadFailure> failure;
};

// Feeds the text to a contact reader in pieces of piece bytes, as reads of a file would, and
// collects every contact it gives and how it failed, if it did.
template <typename Reader>
Read read_in_pieces(std::string_view text, std::size_t piece) {
  Reader reader;
  Read read;
  bool good = true;
  for (std::size_t start = 0; start < text.size() && good; start += piece) {
    good = reader.feed(text.substr(start, piece));
    while (auto contact = reader.take()) read.contacts.push_back(*contact);
  }
  if (good) {
    reader.finish();
    while (auto contact = reader.take()) read.contacts.push_back(*contact);
  }
  read.failure = reader.failure();
  return read;
}

}  // namespace addressbook
