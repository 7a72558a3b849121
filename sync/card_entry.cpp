#include "sync/card_entry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <random>

#include "exchange/contact_entry.h"
#include "exchange/name_uuid.h"
#include "exchange/vcard_reader.h"
#include "exchange/vcard_writer.h"

namespace addressbook {

CardEntry entry_of_card(const Contact& contact, LatinLetters* latin) {
  ContactEntry entry = entry_of_contact(contact, latin);
  CardEntry card;
  card.record = BookRecord{std::move(entry.name), std::move(entry.address), entry.phone};
  for (Loss& loss : entry.losses) {
    card.losses.push_back(std::move(loss.words));
  }
  card.shown_name = contact.name.text.empty() ? std::string("(no name)")
                                              : quoted_value(contact.name.text, contact.name.cut);
  card.empty = entry.empty;
  return card;
}

std::string card_of_record(const std::string& uid, const BookRecord& record) {
  return vcard_of_entry(record.name, record.address, record.phone, uid);
}

BookRecord record_from_its_card(const BookRecord& record) {
  VcardReader reader;
  reader.feed(card_of_record("", record));
  reader.finish();
  const std::optional<Contact> contact = reader.take();
  return contact ? entry_of_card(*contact).record : record;
}

std::string random_uid() {
  std::random_device source;
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t index = 0; index < bytes.size(); index += 4) {
    const std::uint32_t bits = source();
    for (std::size_t part = 0; part < 4; ++part) {
      bytes[index + part] = static_cast<std::uint8_t>(bits >> (8U * part));
    }
  }
  return uuid_text(bytes, 4);
}

}  // namespace addressbook
