#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_source.h"

namespace addressbook {

// Scan codes of the keys that have no character code.
inline constexpr std::uint8_t kScanF1 = 59;
inline constexpr std::uint8_t kScanF11 = 133;
inline constexpr std::uint8_t kScanF12 = 134;
inline constexpr std::uint8_t kScanHome = 71;
inline constexpr std::uint8_t kScanCursorUp = 72;
inline constexpr std::uint8_t kScanPageUp = 73;
inline constexpr std::uint8_t kScanCursorLeft = 75;
inline constexpr std::uint8_t kScanCursorRight = 77;
inline constexpr std::uint8_t kScanEnd = 79;
inline constexpr std::uint8_t kScanCursorDown = 80;
inline constexpr std::uint8_t kScanPageDown = 81;
inline constexpr std::uint8_t kScanInsert = 82;
inline constexpr std::uint8_t kScanDelete = 83;
inline constexpr std::uint8_t kScanShiftTab = 15;
// Control-@, which terminals send as the character 0: on its own that 0 would make the next
// key pass for a scan code.
inline constexpr std::uint8_t kScanControlAt = 3;

// A named key the terminal reported, independent of any terminal.
enum class NamedKey {
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  home,
  up,
  page_up,
  left,
  right,
  end,
  down,
  page_down,
  insert,
  del,
  backspace,
  enter,
  other,
  horizontal_tab,
  escape,
};

// Modifier keys held with a key, as bits: the xterm modifier parameter less one.
using Modifiers = unsigned;
inline constexpr Modifiers kShift = 1;
inline constexpr Modifiers kAlt = 2;
inline constexpr Modifiers kControl = 4;
inline constexpr Modifiers kMeta = 8;  // taken as Alt, as terminals send it for the Alt key

// The codes a key gives the program; empty when the PC had no code for it.
std::vector<std::uint8_t> codes_for_named_key(NamedKey key, Modifiers modifiers = 0);
std::vector<std::uint8_t> codes_for_character(char32_t character, Modifiers modifiers = 0);

// A key string the terminal description lists for the present terminal type.
struct ListedKey {
  std::string bytes;
  NamedKey key = NamedKey::other;
  Modifiers modifiers = 0;
};

// Turns the bytes a terminal sends into key codes: UTF-8 characters, ECMA-48 control
// sequences (CSI and SS3) in the forms xterm, rxvt, the linux console and kitty use, Escape
// as a prefix for Alt. Time is given, never read: bytes held at the end of a read (a lone
// Escape, the start of a sequence) wait until expiry() and then become keys as they stand.
// Every key yields codes; one the PC had no code for yields kKeyWithoutCode, so no byte of
// a sequence or of a broken character ever stands for a key of its own.
class KeyDecoder {
 public:
  using Milliseconds = std::chrono::milliseconds;
  // How long held bytes wait for the rest of their key.
  static constexpr Milliseconds kEscapeDelay{25};
  // The most bytes of a sequence ever kept; longer ones are read to their end unkept.
  static constexpr std::size_t kLookAhead = 32;

  KeyDecoder() = default;
  explicit KeyDecoder(std::vector<ListedKey> listed) : listed_(std::move(listed)) {}

  // The bytes of one read that arrived at now; the keys they complete go to keys.
  void feed(std::string_view bytes, Milliseconds now, KeyQueue& keys);
  // When held bytes stop waiting; nothing when none are held.
  std::optional<Milliseconds> expiry() const;
  // Held bytes become keys as they stand: at expiry, or at the end of input.
  void expire(KeyQueue& keys);
  // How many bytes are held for a key not yet complete.
  std::size_t held() const { return held_length_; }

 private:
  enum class State { ground, utf8, escape, csi, ss3, linux_function };

  void take(std::uint8_t byte, KeyQueue& keys);
  void take_in_ground(std::uint8_t byte, KeyQueue& keys);
  void take_in_utf8(std::uint8_t byte, KeyQueue& keys);
  void take_in_escape(std::uint8_t byte, KeyQueue& keys);
  void take_in_csi(std::uint8_t byte, KeyQueue& keys);
  void take_in_ss3(std::uint8_t byte, KeyQueue& keys);
  void hold(std::uint8_t byte);
  void start_sequence(State state);
  void finish_sequence(KeyQueue& keys);
  // A key made of the held bytes that can never complete: one key without a code.
  void refuse_held(KeyQueue& keys);
  void emit(const std::vector<std::uint8_t>& codes, KeyQueue& keys);
  void reset();

  std::vector<ListedKey> listed_;
  State state_ = State::ground;
  std::array<std::uint8_t, kLookAhead> held_{};
  std::size_t held_length_ = 0;
  bool overflowed_ = false;    // a sequence longer than the look-ahead: its meaning is lost
  bool alt_ = false;           // an Escape before this key stands for Alt
  bool escape_twice_ = false;  // Escape, Escape: Alt with a sequence, or two Escapes
  char32_t code_point_ = 0;
  int continuations_left_ = 0;
  std::uint8_t lowest_next_ = 0x80;  // the range the next continuation byte must lie in
  std::uint8_t highest_next_ = 0xBF;
  Milliseconds last_byte_{0};
};

}  // namespace addressbook
