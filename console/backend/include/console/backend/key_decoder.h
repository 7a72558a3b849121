#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "console/backend/key_sequence_parser.h"
#include "console/backend/named_key.h"
#include "console/backend/pc_key_codes.h"
#include "console/backend/sequence_keys.h"
#include "console/key_source.h"

namespace addressbook {

// Turns the bytes a terminal sends into key codes, in three stages: the parser cuts them
// into characters and sequences, the sequences are read as named keys (their common forms,
// then what the terminal description lists), and the keys become the PC's codes. Every key
// yields codes; one the PC had no code for yields kKeyWithoutCode, so no byte of a sequence
// or of a broken character ever stands for a key of its own.
class KeyDecoder {
 public:
  using Milliseconds = KeySequenceParser::Milliseconds;
  static constexpr Milliseconds kEscapeDelay = KeySequenceParser::kEscapeDelay;
  static constexpr std::size_t kLookAhead = KeySequenceParser::kLookAhead;

  KeyDecoder() = default;
  explicit KeyDecoder(std::vector<ListedKey> listed) : listed_(std::move(listed)) {}

  // The bytes of one read that arrived at now; the keys they complete go to keys.
  void feed(std::string_view bytes, Milliseconds now, KeyQueue& keys);
  // When held bytes stop waiting; nothing when none are held.
  std::optional<Milliseconds> expiry() const { return parser_.expiry(); }
  // Held bytes become keys as they stand: at expiry, or at the end of input.
  void expire(KeyQueue& keys);
  // How many bytes are held for a key not yet complete.
  std::size_t held() const { return parser_.held(); }

 private:
  std::vector<ListedKey> listed_;
  KeySequenceParser parser_;
};

}  // namespace addressbook
