#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/backend/named_key.h"
#include "text/utf8.h"

namespace addressbook {

// The kinds of sequence a terminal sends for a key, each starting with Escape.
enum class SequenceKind {
  escape_pair,     // Escape and one more byte: Alt with it, or a vt52-style key
  csi,             // Escape, "[", parameters, a final byte (ECMA-48)
  ss3,             // Escape, "O", an old xterm's modifier digits, a final byte
  linux_function,  // Escape, "[", "[", a letter: the linux console's F1 to F5
};

// Where the parser hands on what the bytes make, in the order the bytes came.
class KeySequenceSink {
 public:
  // Printable ASCII with no Escape before it, each byte a key of its own.
  virtual void text(std::string_view printable) = 0;
  // A UTF-8 character or a control byte; with kAlt when an Escape came just before it.
  virtual void character(char32_t character, Modifiers modifiers) = 0;
  // A sequence whole, from its Escape to its final byte; with kAlt when another Escape came
  // just before it.
  virtual void sequence(SequenceKind kind, std::string_view bytes, Modifiers modifiers) = 0;
  // Bytes that can never make a key: a broken UTF-8 character, a sequence cut short or too
  // long to keep.
  virtual void broken() = 0;

 protected:
  KeySequenceSink() = default;
  KeySequenceSink(const KeySequenceSink&) = default;
  KeySequenceSink& operator=(const KeySequenceSink&) = default;
  ~KeySequenceSink() = default;
};

// Cuts the bytes a terminal sends into characters (UTF-8) and sequences, without knowing
// what a sequence means. Time is given, never read: bytes held at the end of a read (a lone
// Escape, the start of a sequence or of a character) wait until expiry() and then are handed
// on as they stand.
class KeySequenceParser {
 public:
  using Milliseconds = std::chrono::milliseconds;
  // How long held bytes wait for the rest of their key.
  static constexpr Milliseconds kEscapeDelay{25};
  // The most bytes of a sequence ever kept; longer ones are read to their end unkept.
  static constexpr std::size_t kLookAhead = 32;

  // The bytes of one read that arrived at now.
  void feed(std::string_view bytes, Milliseconds now, KeySequenceSink& sink);
  // When held bytes stop waiting; nothing when none are held.
  std::optional<Milliseconds> expiry() const;
  // Held bytes are handed on as they stand: at expiry, or at the end of input.
  void expire(KeySequenceSink& sink);
  // How many bytes are held for a key not yet complete.
  std::size_t held() const { return held_length_; }

 private:
  enum class State { ground, utf8, escape, csi, ss3, linux_function };

  // Each false when the byte was not taken: it showed that the held bytes can never
  // complete, and starts afresh.
  bool take(std::uint8_t byte, KeySequenceSink& sink);
  void take_in_ground(std::uint8_t byte, KeySequenceSink& sink);
  bool take_in_utf8(std::uint8_t byte, KeySequenceSink& sink);
  void take_in_escape(std::uint8_t byte, KeySequenceSink& sink);
  bool take_in_csi(std::uint8_t byte, KeySequenceSink& sink);
  bool take_in_ss3(std::uint8_t byte, KeySequenceSink& sink);
  bool take_in_linux_function(std::uint8_t byte, KeySequenceSink& sink);
  void hold(std::uint8_t byte);
  void start_sequence(State state);
  void finish_sequence(KeySequenceSink& sink);
  // The held bytes can never complete: they are one broken piece. False, for take.
  bool break_off(KeySequenceSink& sink);
  std::string_view held_bytes() const;
  void reset();

  State state_ = State::ground;
  std::array<std::uint8_t, kLookAhead> held_{};
  std::size_t held_length_ = 0;
  bool overflowed_ = false;    // a sequence longer than the look-ahead: its meaning is lost
  bool alt_ = false;           // an Escape before this character stands for Alt
  bool escape_twice_ = false;  // Escape, Escape: Alt with a sequence, or two Escapes
  Utf8Decoder utf8_;
  Milliseconds last_byte_{0};
};

}  // namespace addressbook
