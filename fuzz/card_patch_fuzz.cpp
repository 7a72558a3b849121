// Any bytes as a card whose record changed in the book: the first byte says which fields.
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/vcard_reader.h"
#include "sync/card_entry.h"
#include "sync/card_patch.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

std::optional<addressbook::Contact> only_card(std::string_view bytes) {
  addressbook::VcardReader reader;
  if (!reader.feed(bytes) || !reader.finish()) return std::nullopt;
  std::optional<addressbook::Contact> first = reader.take();
  if (reader.take()) return std::nullopt;
  return first;
}

}  // namespace

// No fields leave the card byte for byte; otherwise a card read as one contact is patched and
// stays one, and holds each field given as the record has it, but for an address taken out of
// a card with others.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace addressbook;
  if (size == 0) return 0;
  const CardFields fields{(data[0] & 1U) != 0, (data[0] & 2U) != 0, (data[0] & 4U) != 0};
  const std::string_view card(reinterpret_cast<const char*>(data) + 1, size - 1);
  const BookRecord record{"Ann Lee", (data[0] & 8U) != 0 ? "-" : "12 Sea Rd", 5550000};
  const std::optional<std::string> patched = patch_card(card, record, fields);
  const std::optional<Contact> before = only_card(card);
  // A card of one contact takes any patch of this record: the patcher finds the reader's lines.
  require(patched || !before);
  if (!patched) return 0;
  if (!fields.any()) {
    require(*patched == card);
    return 0;
  }
  if (!before) return 0;
  const std::optional<Contact> after = only_card(*patched);
  require(after.has_value());
  const BookRecord read = entry_of_card(*after).record;
  if (fields.name) require(read.name == record.name);
  // Taking out the address the book kept leaves the card's others, ADR or LABEL, one of which
  // it reads then.
  std::string upper(card);
  for (char& byte : upper) byte = byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : byte;
  const bool others = before->addresses.size() > 1 || upper.find("LABEL") != std::string::npos;
  if (fields.address && (record.address != "-" || !others)) {
    require(read.address == record.address);
  }
  if (fields.phone) require(read.phone == record.phone);
  return 0;
}
