#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/contact.h"
#include "exchange/vcard_lines.h"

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

// A line as the splitter gives it, kept past the splitter's next call.
struct CutLine {
  std::string text;
  std::size_t number = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
  bool cut = false;

  bool operator==(const CutLine&) const = default;
};

// The lines of the bytes fed to the splitter in pieces of piece bytes, each kept up to kept.
inline std::vector<CutLine> lines_in_pieces(std::string_view bytes, std::size_t piece,
                                            std::size_t kept = std::string::npos) {
  VcardLines splitter(kept);
  std::vector<CutLine> lines;
  const auto take = [&] {
    while (const VcardLine* line = splitter.next()) {
      lines.push_back({std::string(line->text), line->number, line->begin, line->end, line->cut});
    }
  };
  for (std::size_t start = 0; start < bytes.size(); start += piece) {
    splitter.feed(bytes.substr(start, piece));
    take();
  }
  splitter.finish();
  take();
  return lines;
}

}  // namespace addressbook
