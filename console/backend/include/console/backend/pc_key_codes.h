#pragma once

#include <cstdint>
#include <vector>

#include "console/backend/named_key.h"

namespace addressbook {

// Scan codes of the PC keyboard, which a key without a character code gives behind a 0.
// F1 to F10 have consecutive codes in each of their four groups; F11 and F12 came later and
// have codes of their own.
inline constexpr std::uint8_t kScanF1 = 59;         // F10 is 68
inline constexpr std::uint8_t kScanShiftF1 = 84;    // to 93
inline constexpr std::uint8_t kScanControlF1 = 94;  // to 103
inline constexpr std::uint8_t kScanAltF1 = 104;     // to 113
inline constexpr std::uint8_t kScanF11 = 133;
inline constexpr std::uint8_t kScanF12 = 134;
inline constexpr std::uint8_t kScanShiftF11 = 135;
inline constexpr std::uint8_t kScanShiftF12 = 136;
inline constexpr std::uint8_t kScanControlF11 = 137;
inline constexpr std::uint8_t kScanControlF12 = 138;
inline constexpr std::uint8_t kScanAltF11 = 139;
inline constexpr std::uint8_t kScanAltF12 = 140;

// The cursor and editing keys (Shift with one gives the same code as the key alone).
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
inline constexpr std::uint8_t kScanControlHome = 119;
inline constexpr std::uint8_t kScanControlCursorUp = 141;
inline constexpr std::uint8_t kScanControlPageUp = 132;
inline constexpr std::uint8_t kScanControlCursorLeft = 115;
inline constexpr std::uint8_t kScanControlCursorRight = 116;
inline constexpr std::uint8_t kScanControlEnd = 117;
inline constexpr std::uint8_t kScanControlCursorDown = 145;
inline constexpr std::uint8_t kScanControlPageDown = 118;
inline constexpr std::uint8_t kScanControlInsert = 146;
inline constexpr std::uint8_t kScanControlDelete = 147;
inline constexpr std::uint8_t kScanAltHome = 151;
inline constexpr std::uint8_t kScanAltCursorUp = 152;
inline constexpr std::uint8_t kScanAltPageUp = 153;
inline constexpr std::uint8_t kScanAltCursorLeft = 155;
inline constexpr std::uint8_t kScanAltCursorRight = 157;
inline constexpr std::uint8_t kScanAltEnd = 159;
inline constexpr std::uint8_t kScanAltCursorDown = 160;
inline constexpr std::uint8_t kScanAltPageDown = 161;
inline constexpr std::uint8_t kScanAltInsert = 162;
inline constexpr std::uint8_t kScanAltDelete = 163;

// Alt with a character key gives the scan code of the key. The letter rows have consecutive
// codes from their first key, as has the row of digits with "-" and "=" behind the 0.
inline constexpr std::uint8_t kScanAltQ = 16;   // q w e r t y u i o p
inline constexpr std::uint8_t kScanAltA = 30;   // a s d f g h j k l
inline constexpr std::uint8_t kScanAltZ = 44;   // z x c v b n m
inline constexpr std::uint8_t kScanAlt1 = 120;  // 1 2 3 4 5 6 7 8 9 0 - =
inline constexpr std::uint8_t kScanAltEscape = 1;
inline constexpr std::uint8_t kScanAltBackspace = 14;
inline constexpr std::uint8_t kScanAltEnter = 28;
inline constexpr std::uint8_t kScanAltTab = 165;
inline constexpr std::uint8_t kScanControlTab = 148;
inline constexpr std::uint8_t kScanShiftTab = 15;
// Control-@, which terminals send as the character 0: on its own that 0 would make the next
// key pass for a scan code.
inline constexpr std::uint8_t kScanControlAt = 3;

// The codes a key gives the program, as the PC gave them: a character code, or 0 and a scan
// code. Empty when the PC had no code for the key.
std::vector<std::uint8_t> codes_for_named_key(NamedKey key, Modifiers modifiers = 0);
std::vector<std::uint8_t> codes_for_character(char32_t character, Modifiers modifiers = 0);
std::vector<std::uint8_t> codes_for_key(const TerminalKey& key);

}  // namespace addressbook
