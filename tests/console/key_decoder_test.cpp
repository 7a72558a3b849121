// The whole decoder, fed the bytes terminals send: each stage has tests of its own, and these
// show that together they give every key its PC codes.
#include "console/backend/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_source.h"
#include "tests/support/screen_text.h"

namespace addressbook {
namespace {

using testing::shown_bytes;

constexpr KeyCode kNone = kKeyWithoutCode;
using Keys = std::vector<KeyCode>;

// Every byte given at once, then the held ones expired: the keys a terminal's bytes give.
Keys decode(std::string_view bytes) {
  KeyDecoder decoder;
  KeyQueue keys;
  decoder.feed(bytes, KeyDecoder::Milliseconds{0}, keys);
  decoder.expire(keys);
  return Keys(keys.begin(), keys.end());
}

struct SequenceCase {
  const char* terminal;
  const char* key;
  std::string_view bytes;
  Keys codes;
};

// What xterm (normal and application cursor mode, modifyOtherKeys), urxvt, GNU screen, tmux,
// the linux console, the vt100 and vt220 and kitty send, each with the PC's codes for the key.
const SequenceCase kSequenceCases[] = {
    {"xterm", "Up", "\x1b[A", {0, 72}},
    {"xterm", "Down", "\x1b[B", {0, 80}},
    {"xterm", "Right", "\x1b[C", {0, 77}},
    {"xterm", "Left", "\x1b[D", {0, 75}},
    {"xterm", "Home", "\x1b[H", {0, 71}},
    {"xterm", "End", "\x1b[F", {0, 79}},
    {"xterm keypad mode", "Up", "\x1bOA", {0, 72}},
    {"xterm keypad mode", "Home", "\x1bOH", {0, 71}},
    {"xterm keypad mode", "End", "\x1bOF", {0, 79}},
    {"xterm", "Insert", "\x1b[2~", {0, 82}},
    {"xterm", "Delete", "\x1b[3~", {0, 83}},
    {"xterm", "PageUp", "\x1b[5~", {0, 73}},
    {"xterm", "PageDown", "\x1b[6~", {0, 81}},
    {"xterm", "F1", "\x1bOP", {0, 59}},
    {"xterm", "F4", "\x1bOS", {0, 62}},
    {"xterm", "F5", "\x1b[15~", {0, 63}},
    {"xterm", "F6", "\x1b[17~", {0, 64}},
    {"xterm", "F10", "\x1b[21~", {0, 68}},
    {"xterm", "F11", "\x1b[23~", {0, 133}},
    {"xterm", "F12", "\x1b[24~", {0, 134}},
    {"xterm", "Shift+F1", "\x1b[1;2P", {0, 84}},
    {"xterm", "Ctrl+F1", "\x1b[1;5P", {0, 94}},
    {"xterm", "Alt+F1", "\x1b[1;3P", {0, 104}},
    {"xterm", "Shift+F5", "\x1b[15;2~", {0, 88}},
    {"xterm", "Ctrl+F10", "\x1b[21;5~", {0, 103}},
    {"xterm", "Alt+F10", "\x1b[21;3~", {0, 113}},
    {"xterm", "Shift+F11", "\x1b[23;2~", {0, 135}},
    {"xterm", "Shift+F12", "\x1b[24;2~", {0, 136}},
    {"xterm", "Ctrl+F11", "\x1b[23;5~", {0, 137}},
    {"xterm", "Ctrl+F12", "\x1b[24;5~", {0, 138}},
    {"xterm", "Alt+F11", "\x1b[23;3~", {0, 139}},
    {"xterm", "Alt+F12", "\x1b[24;3~", {0, 140}},
    {"xterm", "Ctrl+Shift+F2", "\x1b[1;6Q", {0, 95}},
    {"xterm", "Ctrl+Alt+F3", "\x1b[1;7R", {0, 106}},
    {"xterm", "Shift+Up", "\x1b[1;2A", {0, 72}},
    {"xterm", "Ctrl+Up", "\x1b[1;5A", {0, 141}},
    {"xterm", "Ctrl+Down", "\x1b[1;5B", {0, 145}},
    {"xterm", "Ctrl+Right", "\x1b[1;5C", {0, 116}},
    {"xterm", "Ctrl+Left", "\x1b[1;5D", {0, 115}},
    {"xterm", "Ctrl+Home", "\x1b[1;5H", {0, 119}},
    {"xterm", "Ctrl+End", "\x1b[1;5F", {0, 117}},
    {"xterm", "Ctrl+PageUp", "\x1b[5;5~", {0, 132}},
    {"xterm", "Ctrl+PageDown", "\x1b[6;5~", {0, 118}},
    {"xterm", "Ctrl+Insert", "\x1b[2;5~", {0, 146}},
    {"xterm", "Ctrl+Delete", "\x1b[3;5~", {0, 147}},
    {"xterm", "Alt+Up", "\x1b[1;3A", {0, 152}},
    {"xterm", "Alt+Home", "\x1b[1;3H", {0, 151}},
    {"xterm", "Alt+PageUp", "\x1b[5;3~", {0, 153}},
    {"xterm", "Alt+Left", "\x1b[1;3D", {0, 155}},
    {"xterm", "Alt+Right", "\x1b[1;3C", {0, 157}},
    {"xterm", "Alt+End", "\x1b[1;3F", {0, 159}},
    {"xterm", "Alt+Down", "\x1b[1;3B", {0, 160}},
    {"xterm", "Alt+PageDown", "\x1b[6;3~", {0, 161}},
    {"xterm", "Alt+Insert", "\x1b[2;3~", {0, 162}},
    {"xterm", "Alt+Delete", "\x1b[3;3~", {0, 163}},
    {"xterm", "Meta+Up (taken as Alt)", "\x1b[1;9A", {0, 152}},
    {"xterm", "Shift+Tab", "\x1b[Z", {0, 15}},
    {"xterm",
     "Alt+a (metaSendsEscape)",
     "\x1b"
     "a",
     {0, 30}},
    {"xterm", "Alt+Z", "\x1bZ", {0, 44}},
    {"xterm",
     "Alt+1",
     "\x1b"
     "1",
     {0, 120}},
    {"xterm",
     "Alt+9",
     "\x1b"
     "9",
     {0, 128}},
    {"xterm",
     "Alt+0",
     "\x1b"
     "0",
     {0, 129}},
    {"xterm", "Alt+Backspace", "\x1b\x7f", {0, 14}},
    {"xterm", "Alt+Enter", "\x1b\r", {0, 28}},
    {"xterm modifyOtherKeys", "Ctrl+Shift+a", "\x1b[27;6;65~", {1}},
    {"xterm modifyOtherKeys", "Alt+q", "\x1b[27;3;113~", {0, 16}},
    {"xterm", "Alt+é", "\x1b\xc3\xa9", {kNone}},
    {"urxvt", "Home", "\x1b[7~", {0, 71}},
    {"urxvt", "End", "\x1b[8~", {0, 79}},
    {"urxvt", "F1", "\x1b[11~", {0, 59}},
    {"urxvt", "F2", "\x1b[12~", {0, 60}},
    {"urxvt", "F3", "\x1b[13~", {0, 61}},
    {"urxvt", "F4", "\x1b[14~", {0, 62}},
    {"urxvt", "Shift+F3", "\x1b[25~", {0, 86}},
    {"urxvt", "Shift+F4", "\x1b[26~", {0, 87}},
    {"urxvt", "Shift+F5", "\x1b[28~", {0, 88}},
    {"urxvt", "Shift+F10", "\x1b[34~", {0, 93}},
    {"urxvt", "Ctrl+F1", "\x1b[11^", {0, 94}},
    {"urxvt", "Ctrl+F12", "\x1b[24^", {0, 138}},
    {"urxvt", "Ctrl+Shift+F5", "\x1b[28@", {0, 98}},
    {"urxvt", "Shift+Up", "\x1b[a", {0, 72}},
    {"urxvt", "Shift+Left", "\x1b[d", {0, 75}},
    {"urxvt", "Ctrl+Up", "\x1bOa", {0, 141}},
    {"urxvt", "Ctrl+Down", "\x1bOb", {0, 145}},
    {"urxvt", "Ctrl+Right", "\x1bOc", {0, 116}},
    {"urxvt", "Ctrl+Left", "\x1bOd", {0, 115}},
    {"urxvt", "Ctrl+Home", "\x1b[7^", {0, 119}},
    {"urxvt", "Ctrl+PageUp", "\x1b[5^", {0, 132}},
    {"urxvt", "Shift+Home", "\x1b[7$", {0, 71}},
    {"urxvt", "Shift+Delete", "\x1b[3$", {0, 83}},
    {"urxvt", "Alt+Up", "\x1b\x1b[A", {0, 152}},
    {"urxvt", "Alt+PageDown", "\x1b\x1b[6~", {0, 161}},
    {"urxvt", "Alt+F2", "\x1b\x1b[12~", {0, 105}},
    {"GNU screen", "Home", "\x1b[1~", {0, 71}},
    {"GNU screen", "End", "\x1b[4~", {0, 79}},
    {"GNU screen", "F1", "\x1bOP", {0, 59}},
    {"GNU screen", "F5", "\x1b[15~", {0, 63}},
    {"application keypad", "0 with NumLock off (Insert)", "\x1bOp", {0, 82}},
    {"application keypad", "6 with NumLock off (Right)", "\x1bOv", {0, 77}},
    {"application keypad", "9 with NumLock off (PageUp)", "\x1bOy", {0, 73}},
    {"GNU screen", "keypad Enter", "\x1bOM", {13}},
    {"GNU screen", "keypad +", "\x1bOk", {'+'}},
    {"GNU screen", "keypad -", "\x1bOm", {'-'}},
    {"GNU screen", "keypad *", "\x1bOj", {'*'}},
    {"GNU screen", "keypad /", "\x1bOo", {'/'}},
    {"application keypad", ". with NumLock off (Delete)", "\x1bOn", {0, 83}},
    {"tmux", "Home", "\x1b[1~", {0, 71}},
    {"tmux", "End", "\x1b[4~", {0, 79}},
    {"tmux", "Ctrl+Right", "\x1b[1;5C", {0, 116}},
    {"tmux", "Shift+F6", "\x1b[17;2~", {0, 89}},
    {"tmux", "Shift+Tab", "\x1b[Z", {0, 15}},
    {"linux console", "F1", "\x1b[[A", {0, 59}},
    {"linux console", "F2", "\x1b[[B", {0, 60}},
    {"linux console", "F3", "\x1b[[C", {0, 61}},
    {"linux console", "F4", "\x1b[[D", {0, 62}},
    {"linux console", "F5", "\x1b[[E", {0, 63}},
    {"linux console", "F6", "\x1b[17~", {0, 64}},
    {"linux console", "Home", "\x1b[1~", {0, 71}},
    {"linux console", "End", "\x1b[4~", {0, 79}},
    {"linux console", "Shift+F3 (F13)", "\x1b[25~", {0, 86}},
    {"linux console", "Alt+x", "\x1bx", {0, 45}},
    {"vt100", "Up", "\x1b[A", {0, 72}},
    {"vt100 keypad mode", "Down", "\x1bOB", {0, 80}},
    {"vt100", "PF1", "\x1bOP", {0, 59}},
    {"vt100", "PF4", "\x1bOS", {0, 62}},
    {"vt220", "Find", "\x1b[1~", {0, 71}},
    {"vt220", "Insert Here", "\x1b[2~", {0, 82}},
    {"vt220", "Remove", "\x1b[3~", {0, 83}},
    {"vt220", "Select", "\x1b[4~", {0, 79}},
    {"vt220", "Prev Screen", "\x1b[5~", {0, 73}},
    {"vt220", "Next Screen", "\x1b[6~", {0, 81}},
    {"vt220", "F6", "\x1b[17~", {0, 64}},
    {"vt220", "F12", "\x1b[24~", {0, 134}},
    {"kitty", "Escape", "\x1b[27u", {27}},
    {"kitty", "Enter", "\x1b[13u", {13}},
    {"kitty", "Backspace", "\x1b[127u", {8}},
    {"kitty", "Shift+Tab", "\x1b[9;2u", {0, 15}},
    {"kitty", "Ctrl+Tab", "\x1b[9;5u", {0, 148}},
    {"kitty", "Alt+a", "\x1b[97;3u", {0, 30}},
    {"kitty", "Alt+Shift+a", "\x1b[97;4u", {0, 30}},
    {"kitty", "Ctrl+a", "\x1b[97;5u", {1}},
    {"kitty", "Shift+a", "\x1b[97;2u", {'A'}},
    {"kitty", "Shift+1 with its shifted key", "\x1b[49:33;2u", {'!'}},
    {"kitty", "Alt+5 with the press event", "\x1b[53;3:1u", {0, 124}},
    {"kitty", "F1", "\x1b[P", {0, 59}},
    {"kitty", "Ctrl+F1", "\x1b[1;5P", {0, 94}},
    {"kitty", "a key of its own (keypad begin)", "\x1b[57427u", {kNone}},
    {"kitty", "Euro sign", "\x1b[8364u", {kNone}},
    {"any", "bracketed paste start", "\x1b[200~", {kNone}},
    {"any", "unknown final byte", "\x1b[1;5y", {kNone}},
    {"any", "private parameters", "\x1b[?1;2c", {kNone}},
    {"any", "intermediate byte", "\x1b[1 q", {kNone}},
    {"any", "unknown SS3", "\x1bOz", {kNone}},
    {"any", "unknown number", "\x1b[99~", {kNone}},
};

// Captured from the terminals themselves: xterm 379 (TERM=xterm), urxvt 9.30
// (TERM=rxvt-unicode-256color) and GNU screen 4.09 inside that xterm (TERM=screen), each with
// its default settings and the keypad's NumLock off, keys pressed through the X server. "keypad
// mode" is the keypad transmit mode the program turns on; "cursor mode" is without it. xterm's
// defaults send Alt as the eighth bit (eightBitInput on, metaSendsEscape off), so Alt with a
// key arrives as a character of its own; urxvt numbers Shift+F1 and Shift+F2 as F11 and F12.
// Escape alone and urxvt's Alt+Escape (two Escapes) depend on timing: the Escape tests below
// have them. Shift with PageUp, PageDown and Insert, and xterm's Alt+Enter, send nothing: the
// terminals keep them for scrolling, pasting and the full screen.
const SequenceCase kCapturedCases[] = {
    {"xterm, GNU screen in xterm", "F1", "\x1bOP", {0, 59}},
    {"xterm, GNU screen in xterm", "F2", "\x1bOQ", {0, 60}},
    {"xterm, GNU screen in xterm", "F3", "\x1bOR", {0, 61}},
    {"xterm, GNU screen in xterm", "F4", "\x1bOS", {0, 62}},
    {"xterm, urxvt, GNU screen in xterm", "F5", "\x1b[15~", {0, 63}},
    {"xterm, urxvt, GNU screen in xterm", "F6", "\x1b[17~", {0, 64}},
    {"xterm, urxvt, GNU screen in xterm", "F7", "\x1b[18~", {0, 65}},
    {"xterm, urxvt, GNU screen in xterm", "F8", "\x1b[19~", {0, 66}},
    {"xterm, urxvt, GNU screen in xterm", "F9", "\x1b[20~", {0, 67}},
    {"xterm, urxvt, GNU screen in xterm", "F10", "\x1b[21~", {0, 68}},
    {"xterm, urxvt, GNU screen in xterm", "F11", "\x1b[23~", {0, 133}},
    {"xterm, urxvt, GNU screen in xterm", "F12", "\x1b[24~", {0, 134}},
    {"xterm, GNU screen in xterm", "Shift+F1", "\x1b[1;2P", {0, 84}},
    {"xterm, GNU screen in xterm", "Shift+F2", "\x1b[1;2Q", {0, 85}},
    {"xterm, GNU screen in xterm", "Shift+F3", "\x1b[1;2R", {0, 86}},
    {"xterm, GNU screen in xterm", "Shift+F4", "\x1b[1;2S", {0, 87}},
    {"xterm, GNU screen in xterm", "Shift+F5", "\x1b[15;2~", {0, 88}},
    {"xterm, GNU screen in xterm", "Shift+F6", "\x1b[17;2~", {0, 89}},
    {"xterm, GNU screen in xterm", "Shift+F7", "\x1b[18;2~", {0, 90}},
    {"xterm, GNU screen in xterm", "Shift+F8", "\x1b[19;2~", {0, 91}},
    {"xterm, GNU screen in xterm", "Shift+F9", "\x1b[20;2~", {0, 92}},
    {"xterm, GNU screen in xterm", "Shift+F10", "\x1b[21;2~", {0, 93}},
    {"xterm, GNU screen in xterm", "Shift+F11", "\x1b[23;2~", {0, 135}},
    {"xterm, GNU screen in xterm", "Shift+F12", "\x1b[24;2~", {0, 136}},
    {"xterm, GNU screen in xterm", "Ctrl+F1", "\x1b[1;5P", {0, 94}},
    {"xterm, GNU screen in xterm", "Ctrl+F2", "\x1b[1;5Q", {0, 95}},
    {"xterm, GNU screen in xterm", "Ctrl+F3", "\x1b[1;5R", {0, 96}},
    {"xterm, GNU screen in xterm", "Ctrl+F4", "\x1b[1;5S", {0, 97}},
    {"xterm, GNU screen in xterm", "Ctrl+F5", "\x1b[15;5~", {0, 98}},
    {"xterm, GNU screen in xterm", "Ctrl+F6", "\x1b[17;5~", {0, 99}},
    {"xterm, GNU screen in xterm", "Ctrl+F7", "\x1b[18;5~", {0, 100}},
    {"xterm, GNU screen in xterm", "Ctrl+F8", "\x1b[19;5~", {0, 101}},
    {"xterm, GNU screen in xterm", "Ctrl+F9", "\x1b[20;5~", {0, 102}},
    {"xterm, GNU screen in xterm", "Ctrl+F10", "\x1b[21;5~", {0, 103}},
    {"xterm, GNU screen in xterm", "Ctrl+F11", "\x1b[23;5~", {0, 137}},
    {"xterm, GNU screen in xterm", "Ctrl+F12", "\x1b[24;5~", {0, 138}},
    {"xterm, GNU screen in xterm", "Alt+F1", "\x1b[1;3P", {0, 104}},
    {"xterm, GNU screen in xterm", "Alt+F2", "\x1b[1;3Q", {0, 105}},
    {"xterm, GNU screen in xterm", "Alt+F3", "\x1b[1;3R", {0, 106}},
    {"xterm, GNU screen in xterm", "Alt+F4", "\x1b[1;3S", {0, 107}},
    {"xterm, GNU screen in xterm", "Alt+F5", "\x1b[15;3~", {0, 108}},
    {"xterm, GNU screen in xterm", "Alt+F6", "\x1b[17;3~", {0, 109}},
    {"xterm, GNU screen in xterm", "Alt+F7", "\x1b[18;3~", {0, 110}},
    {"xterm, GNU screen in xterm", "Alt+F8", "\x1b[19;3~", {0, 111}},
    {"xterm, GNU screen in xterm", "Alt+F9", "\x1b[20;3~", {0, 112}},
    {"xterm, GNU screen in xterm", "Alt+F10", "\x1b[21;3~", {0, 113}},
    {"xterm, GNU screen in xterm", "Alt+F11", "\x1b[23;3~", {0, 139}},
    {"xterm, GNU screen in xterm", "Alt+F12", "\x1b[24;3~", {0, 140}},
    {"xterm keypad mode, GNU screen in xterm keypad mode", "Up", "\x1bOA", {0, 72}},
    {"xterm cursor mode, urxvt, GNU screen in xterm cursor mode", "Up", "\x1b[A", {0, 72}},
    {"xterm keypad mode, GNU screen in xterm keypad mode", "Down", "\x1bOB", {0, 80}},
    {"xterm cursor mode, urxvt, GNU screen in xterm cursor mode", "Down", "\x1b[B", {0, 80}},
    {"xterm keypad mode, GNU screen in xterm keypad mode", "Left", "\x1bOD", {0, 75}},
    {"xterm cursor mode, urxvt, GNU screen in xterm cursor mode", "Left", "\x1b[D", {0, 75}},
    {"xterm keypad mode, GNU screen in xterm keypad mode", "Right", "\x1bOC", {0, 77}},
    {"xterm cursor mode, urxvt, GNU screen in xterm cursor mode", "Right", "\x1b[C", {0, 77}},
    {"xterm keypad mode", "Home", "\x1bOH", {0, 71}},
    {"xterm cursor mode", "Home", "\x1b[H", {0, 71}},
    {"xterm keypad mode", "End", "\x1bOF", {0, 79}},
    {"xterm cursor mode", "End", "\x1b[F", {0, 79}},
    {"xterm, urxvt, GNU screen in xterm", "PageUp", "\x1b[5~", {0, 73}},
    {"xterm, urxvt, GNU screen in xterm", "PageDown", "\x1b[6~", {0, 81}},
    {"xterm, urxvt, GNU screen in xterm", "Insert", "\x1b[2~", {0, 82}},
    {"xterm, urxvt, GNU screen in xterm", "Delete", "\x1b[3~", {0, 83}},
    {"xterm, GNU screen in xterm", "Shift+Up", "\x1b[1;2A", {0, 72}},
    {"xterm, GNU screen in xterm", "Shift+Down", "\x1b[1;2B", {0, 80}},
    {"xterm, GNU screen in xterm", "Shift+Left", "\x1b[1;2D", {0, 75}},
    {"xterm, GNU screen in xterm", "Shift+Right", "\x1b[1;2C", {0, 77}},
    {"xterm, GNU screen in xterm", "Shift+Home", "\x1b[1;2H", {0, 71}},
    {"xterm, GNU screen in xterm", "Shift+End", "\x1b[1;2F", {0, 79}},
    {"xterm, GNU screen in xterm", "Shift+Delete", "\x1b[3;2~", {0, 83}},
    {"xterm, GNU screen in xterm", "Ctrl+Up", "\x1b[1;5A", {0, 141}},
    {"xterm, GNU screen in xterm", "Ctrl+Down", "\x1b[1;5B", {0, 145}},
    {"xterm, GNU screen in xterm", "Ctrl+Left", "\x1b[1;5D", {0, 115}},
    {"xterm, GNU screen in xterm", "Ctrl+Right", "\x1b[1;5C", {0, 116}},
    {"xterm, GNU screen in xterm", "Ctrl+Home", "\x1b[1;5H", {0, 119}},
    {"xterm, GNU screen in xterm", "Ctrl+End", "\x1b[1;5F", {0, 117}},
    {"xterm, GNU screen in xterm", "Ctrl+PageUp", "\x1b[5;5~", {0, 132}},
    {"xterm, GNU screen in xterm", "Ctrl+PageDown", "\x1b[6;5~", {0, 118}},
    {"xterm, GNU screen in xterm", "Ctrl+Insert", "\x1b[2;5~", {0, 146}},
    {"xterm, GNU screen in xterm", "Ctrl+Delete", "\x1b[3;5~", {0, 147}},
    {"xterm, GNU screen in xterm", "Alt+Up", "\x1b[1;3A", {0, 152}},
    {"xterm, GNU screen in xterm", "Alt+Down", "\x1b[1;3B", {0, 160}},
    {"xterm, GNU screen in xterm", "Alt+Left", "\x1b[1;3D", {0, 155}},
    {"xterm, GNU screen in xterm", "Alt+Right", "\x1b[1;3C", {0, 157}},
    {"xterm, GNU screen in xterm", "Alt+Home", "\x1b[1;3H", {0, 151}},
    {"xterm, GNU screen in xterm", "Alt+End", "\x1b[1;3F", {0, 159}},
    {"xterm, GNU screen in xterm", "Alt+PageUp", "\x1b[5;3~", {0, 153}},
    {"xterm, GNU screen in xterm", "Alt+PageDown", "\x1b[6;3~", {0, 161}},
    {"xterm, GNU screen in xterm", "Alt+Insert", "\x1b[2;3~", {0, 162}},
    {"xterm, GNU screen in xterm", "Alt+Delete", "\x1b[3;3~", {0, 163}},
    {"xterm, GNU screen in xterm", "Ctrl+Shift+Up", "\x1b[1;6A", {0, 141}},
    {"xterm, GNU screen in xterm", "Ctrl+Shift+F2", "\x1b[1;6Q", {0, 95}},
    {"xterm, GNU screen in xterm", "Shift+Alt+Up", "\x1b[1;4A", {0, 152}},
    {"xterm, urxvt, GNU screen in xterm", "Tab", "\x09", {9}},
    {"xterm, urxvt, GNU screen in xterm", "Shift+Tab", "\x1b[Z", {0, 15}},
    {"xterm, urxvt, GNU screen in xterm", "Ctrl+Tab (sent as Tab)", "\x09", {9}},
    {"xterm, GNU screen in xterm", "Alt+Tab (eightBitInput: sent as U+0089)", "\xc2\x89", {kNone}},
    {"xterm, urxvt, GNU screen in xterm", "Backspace", "\x7f", {8}},
    {"xterm, urxvt, GNU screen in xterm", "Shift+Backspace", "\x7f", {8}},
    {"xterm, urxvt, GNU screen in xterm", "Ctrl+Backspace (sent as Control-H)", "\x08", {8}},
    {"xterm, GNU screen in xterm", "Alt+Backspace (eightBitInput: sent as ÿ)", "\xc3\xbf", {0x98}},
    {"xterm, urxvt, GNU screen in xterm", "Enter", "\x0d", {13}},
    {"xterm, urxvt, GNU screen in xterm", "Shift+Enter", "\x0d", {13}},
    {"xterm, urxvt, GNU screen in xterm", "Ctrl+Enter (sent as Enter)", "\x0d", {13}},
    {"xterm, GNU screen in xterm",
     "Alt+Escape (eightBitInput: sent as U+009B)",
     "\xc2\x9b",
     {kNone}},
    {"xterm, GNU screen in xterm", "Alt+a (eightBitInput: sent as á)", "\xc3\xa1", {0xA0}},
    {"xterm, GNU screen in xterm", "Alt+q (eightBitInput: sent as ñ)", "\xc3\xb1", {0xA4}},
    {"xterm, GNU screen in xterm", "Alt+z (eightBitInput: sent as ú)", "\xc3\xba", {0xA3}},
    {"xterm, GNU screen in xterm", "Alt+Shift+a (eightBitInput: sent as Á)", "\xc3\x81", {kNone}},
    {"xterm, GNU screen in xterm", "Alt+1 (eightBitInput: sent as ±)", "\xc2\xb1", {0xF1}},
    {"xterm, GNU screen in xterm", "Alt+9 (eightBitInput: sent as ¹)", "\xc2\xb9", {kNone}},
    {"xterm, GNU screen in xterm", "Alt+0 (eightBitInput: sent as °)", "\xc2\xb0", {0xF8}},
    {"xterm, GNU screen in xterm",
     "Alt+- (eightBitInput: sent as a soft hyphen)",
     "\xc2\xad",
     {kNone}},
    {"xterm, GNU screen in xterm", "Alt+= (eightBitInput: sent as ½)", "\xc2\xbd", {0xAB}},
    {"xterm, urxvt, GNU screen in xterm", "Ctrl+b", "\x02", {2}},
    {"xterm, urxvt, GNU screen in xterm", "Ctrl+Space", std::string_view("\0", 1), {0, 3}},
    {"xterm keypad mode", "keypad Home", "\x1bOH", {0, 71}},
    {"xterm cursor mode", "keypad Home", "\x1b[H", {0, 71}},
    {"xterm keypad mode, GNU screen in xterm keypad mode", "keypad Up", "\x1bOA", {0, 72}},
    {"xterm cursor mode, urxvt cursor mode, GNU screen in xterm cursor mode",
     "keypad Up",
     "\x1b[A",
     {0, 72}},
    {"xterm, urxvt cursor mode, GNU screen in xterm", "keypad PageUp", "\x1b[5~", {0, 73}},
    {"xterm keypad mode, GNU screen in xterm keypad mode", "keypad Left", "\x1bOD", {0, 75}},
    {"xterm cursor mode, urxvt cursor mode, GNU screen in xterm cursor mode",
     "keypad Left",
     "\x1b[D",
     {0, 75}},
    {"xterm keypad mode, GNU screen in xterm", "keypad Begin", "\x1bOE", {kNone}},
    {"xterm cursor mode", "keypad Begin", "\x1b[E", {kNone}},
    {"xterm keypad mode, GNU screen in xterm keypad mode", "keypad Right", "\x1bOC", {0, 77}},
    {"xterm cursor mode, urxvt cursor mode, GNU screen in xterm cursor mode",
     "keypad Right",
     "\x1b[C",
     {0, 77}},
    {"xterm keypad mode", "keypad End", "\x1bOF", {0, 79}},
    {"xterm cursor mode", "keypad End", "\x1b[F", {0, 79}},
    {"xterm keypad mode, GNU screen in xterm keypad mode", "keypad Down", "\x1bOB", {0, 80}},
    {"xterm cursor mode, urxvt cursor mode, GNU screen in xterm cursor mode",
     "keypad Down",
     "\x1b[B",
     {0, 80}},
    {"xterm, urxvt cursor mode, GNU screen in xterm", "keypad PageDown", "\x1b[6~", {0, 81}},
    {"xterm, urxvt cursor mode, GNU screen in xterm", "keypad Insert", "\x1b[2~", {0, 82}},
    {"xterm, urxvt cursor mode, GNU screen in xterm", "keypad Delete", "\x1b[3~", {0, 83}},
    {"xterm keypad mode, urxvt keypad mode, GNU screen in xterm keypad mode",
     "keypad Enter",
     "\x1bOM",
     {13}},
    {"xterm cursor mode, urxvt cursor mode, GNU screen in xterm cursor mode",
     "keypad Enter",
     "\x0d",
     {13}},
    {"xterm keypad mode, urxvt keypad mode, GNU screen in xterm keypad mode",
     "keypad Add",
     "\x1bOk",
     {43}},
    {"xterm cursor mode, urxvt cursor mode, GNU screen in xterm cursor mode",
     "keypad Add",
     "+",
     {43}},
    {"xterm keypad mode, urxvt keypad mode, GNU screen in xterm keypad mode",
     "keypad Subtract",
     "\x1bOm",
     {45}},
    {"xterm cursor mode, urxvt cursor mode, GNU screen in xterm cursor mode",
     "keypad Subtract",
     "-",
     {45}},
    {"xterm keypad mode, urxvt keypad mode, GNU screen in xterm keypad mode",
     "keypad Multiply",
     "\x1bOj",
     {42}},
    {"xterm cursor mode, urxvt cursor mode, GNU screen in xterm cursor mode",
     "keypad Multiply",
     "*",
     {42}},
    {"xterm keypad mode, urxvt keypad mode, GNU screen in xterm keypad mode",
     "keypad Divide",
     "\x1bOo",
     {47}},
    {"xterm cursor mode, urxvt cursor mode, GNU screen in xterm cursor mode",
     "keypad Divide",
     "/",
     {47}},
    {"xterm, urxvt, GNU screen in xterm", "é", "\xc3\xa9", {130}},
    {"xterm, urxvt, GNU screen in xterm", "€", "\xe2\x82\xac", {kNone}},
    {"urxvt", "F1", "\x1b[11~", {0, 59}},
    {"urxvt", "F2", "\x1b[12~", {0, 60}},
    {"urxvt", "F3", "\x1b[13~", {0, 61}},
    {"urxvt", "F4", "\x1b[14~", {0, 62}},
    {"urxvt", "Shift+F1 (sent as F11)", "\x1b[23~", {0, 133}},
    {"urxvt", "Shift+F2 (sent as F12)", "\x1b[24~", {0, 134}},
    {"urxvt", "Shift+F3", "\x1b[25~", {0, 86}},
    {"urxvt", "Shift+F4", "\x1b[26~", {0, 87}},
    {"urxvt", "Shift+F5", "\x1b[28~", {0, 88}},
    {"urxvt", "Shift+F6", "\x1b[29~", {0, 89}},
    {"urxvt", "Shift+F7", "\x1b[31~", {0, 90}},
    {"urxvt", "Shift+F8", "\x1b[32~", {0, 91}},
    {"urxvt", "Shift+F9", "\x1b[33~", {0, 92}},
    {"urxvt", "Shift+F10", "\x1b[34~", {0, 93}},
    {"urxvt", "Shift+F11", "\x1b[23$", {0, 135}},
    {"urxvt", "Shift+F12", "\x1b[24$", {0, 136}},
    {"urxvt", "Ctrl+F1", "\x1b[11^", {0, 94}},
    {"urxvt", "Ctrl+F2", "\x1b[12^", {0, 95}},
    {"urxvt", "Ctrl+F3", "\x1b[13^", {0, 96}},
    {"urxvt", "Ctrl+F4", "\x1b[14^", {0, 97}},
    {"urxvt", "Ctrl+F5", "\x1b[15^", {0, 98}},
    {"urxvt", "Ctrl+F6", "\x1b[17^", {0, 99}},
    {"urxvt", "Ctrl+F7", "\x1b[18^", {0, 100}},
    {"urxvt", "Ctrl+F8", "\x1b[19^", {0, 101}},
    {"urxvt", "Ctrl+F9", "\x1b[20^", {0, 102}},
    {"urxvt", "Ctrl+F10", "\x1b[21^", {0, 103}},
    {"urxvt", "Ctrl+F11", "\x1b[23^", {0, 137}},
    {"urxvt", "Ctrl+F12", "\x1b[24^", {0, 138}},
    {"urxvt", "Alt+F1", "\x1b\x1b[11~", {0, 104}},
    {"urxvt", "Alt+F2", "\x1b\x1b[12~", {0, 105}},
    {"urxvt", "Alt+F3", "\x1b\x1b[13~", {0, 106}},
    {"urxvt", "Alt+F4", "\x1b\x1b[14~", {0, 107}},
    {"urxvt", "Alt+F5", "\x1b\x1b[15~", {0, 108}},
    {"urxvt", "Alt+F6", "\x1b\x1b[17~", {0, 109}},
    {"urxvt", "Alt+F7", "\x1b\x1b[18~", {0, 110}},
    {"urxvt", "Alt+F8", "\x1b\x1b[19~", {0, 111}},
    {"urxvt", "Alt+F9", "\x1b\x1b[20~", {0, 112}},
    {"urxvt", "Alt+F10", "\x1b\x1b[21~", {0, 113}},
    {"urxvt", "Alt+F11", "\x1b\x1b[23~", {0, 139}},
    {"urxvt", "Alt+F12", "\x1b\x1b[24~", {0, 140}},
    {"urxvt", "Home", "\x1b[7~", {0, 71}},
    {"urxvt", "End", "\x1b[8~", {0, 79}},
    {"urxvt", "Shift+Up", "\x1b[a", {0, 72}},
    {"urxvt", "Shift+Down", "\x1b[b", {0, 80}},
    {"urxvt", "Shift+Left", "\x1b[d", {0, 75}},
    {"urxvt", "Shift+Right", "\x1b[c", {0, 77}},
    {"urxvt", "Shift+Home", "\x1b[7$", {0, 71}},
    {"urxvt", "Shift+End", "\x1b[8$", {0, 79}},
    {"urxvt", "Shift+Delete", "\x1b[3$", {0, 83}},
    {"urxvt", "Ctrl+Up", "\x1bOa", {0, 141}},
    {"urxvt", "Ctrl+Down", "\x1bOb", {0, 145}},
    {"urxvt", "Ctrl+Left", "\x1bOd", {0, 115}},
    {"urxvt", "Ctrl+Right", "\x1bOc", {0, 116}},
    {"urxvt", "Ctrl+Home", "\x1b[7^", {0, 119}},
    {"urxvt", "Ctrl+End", "\x1b[8^", {0, 117}},
    {"urxvt", "Ctrl+PageUp", "\x1b[5^", {0, 132}},
    {"urxvt", "Ctrl+PageDown", "\x1b[6^", {0, 118}},
    {"urxvt", "Ctrl+Insert", "\x1b[2^", {0, 146}},
    {"urxvt", "Ctrl+Delete", "\x1b[3^", {0, 147}},
    {"urxvt", "Alt+Up", "\x1b\x1b[A", {0, 152}},
    {"urxvt", "Alt+Down", "\x1b\x1b[B", {0, 160}},
    {"urxvt", "Alt+Left", "\x1b\x1b[D", {0, 155}},
    {"urxvt", "Alt+Right", "\x1b\x1b[C", {0, 157}},
    {"urxvt", "Alt+Home", "\x1b\x1b[7~", {0, 151}},
    {"urxvt", "Alt+End", "\x1b\x1b[8~", {0, 159}},
    {"urxvt", "Alt+PageUp", "\x1b\x1b[5~", {0, 153}},
    {"urxvt", "Alt+PageDown", "\x1b\x1b[6~", {0, 161}},
    {"urxvt", "Alt+Insert", "\x1b\x1b[2~", {0, 162}},
    {"urxvt", "Alt+Delete", "\x1b\x1b[3~", {0, 163}},
    {"urxvt", "Ctrl+Shift+Up (sent as Shift+Up)", "\x1b[a", {0, 72}},
    {"urxvt", "Ctrl+Shift+F2 (sent as Ctrl+F12)", "\x1b[24^", {0, 138}},
    {"urxvt", "Shift+Alt+Up", "\x1b\x1b[a", {0, 152}},
    {"urxvt", "Alt+Tab", "\x1b\x09", {0, 165}},
    {"urxvt", "Alt+Backspace", "\x1b\x7f", {0, 14}},
    {"urxvt", "Alt+Enter", "\x1b\x0d", {0, 28}},
    {"urxvt",
     "Alt+a",
     "\x1b"
     "a",
     {0, 30}},
    {"urxvt", "Alt+q", "\x1bq", {0, 16}},
    {"urxvt", "Alt+z", "\x1bz", {0, 44}},
    {"urxvt",
     "Alt+Shift+a",
     "\x1b"
     "A",
     {0, 30}},
    {"urxvt",
     "Alt+1",
     "\x1b"
     "1",
     {0, 120}},
    {"urxvt",
     "Alt+9",
     "\x1b"
     "9",
     {0, 128}},
    {"urxvt",
     "Alt+0",
     "\x1b"
     "0",
     {0, 129}},
    {"urxvt", "Alt+-", "\x1b-", {0, 130}},
    {"urxvt", "Alt+=", "\x1b=", {0, 131}},
    {"urxvt keypad mode", "keypad Home", "\x1bOw", {0, 71}},
    {"urxvt cursor mode", "keypad Home", "\x1b[7~", {0, 71}},
    {"urxvt keypad mode", "keypad Up", "\x1bOx", {0, 72}},
    {"urxvt keypad mode", "keypad PageUp", "\x1bOy", {0, 73}},
    {"urxvt keypad mode", "keypad Left", "\x1bOt", {0, 75}},
    {"urxvt keypad mode", "keypad Begin", "\x1bOu", {kNone}},
    {"urxvt keypad mode", "keypad Right", "\x1bOv", {0, 77}},
    {"urxvt keypad mode", "keypad End", "\x1bOq", {0, 79}},
    {"urxvt cursor mode", "keypad End", "\x1b[8~", {0, 79}},
    {"urxvt keypad mode", "keypad Down", "\x1bOr", {0, 80}},
    {"urxvt keypad mode", "keypad PageDown", "\x1bOs", {0, 81}},
    {"urxvt keypad mode", "keypad Insert", "\x1bOp", {0, 82}},
    {"urxvt keypad mode", "keypad Delete", "\x1bOn", {0, 83}},
    {"GNU screen in xterm", "Home", "\x1b[1~", {0, 71}},
    {"GNU screen in xterm", "End", "\x1b[4~", {0, 79}},
    {"GNU screen in xterm", "keypad Home", "\x1b[1~", {0, 71}},
    {"GNU screen in xterm", "keypad End", "\x1b[4~", {0, 79}},
};

// The sequences as documented and as captured, one table after the other.
std::vector<SequenceCase> all_sequence_cases() {
  std::vector<SequenceCase> cases(std::begin(kSequenceCases), std::end(kSequenceCases));
  cases.insert(cases.end(), std::begin(kCapturedCases), std::end(kCapturedCases));
  return cases;
}

TEST(KeyDecoderSequences, EachTerminalSequenceGivesThePcCodesOfItsKey) {
  for (const SequenceCase& c : all_sequence_cases()) {
    EXPECT_EQ(decode(c.bytes), c.codes)
        << c.terminal << ' ' << c.key << ": " << shown_bytes(c.bytes);
  }
}

// Nothing of a sequence may reach the program as a key of its own: with letters around it,
// the letters are all that is left besides the key.
TEST(KeyDecoderSequences, EverySequenceIsConsumedWhole) {
  for (const SequenceCase& c : all_sequence_cases()) {
    Keys expected{'q'};
    expected.insert(expected.end(), c.codes.begin(), c.codes.end());
    expected.push_back('z');
    EXPECT_EQ(decode("q" + std::string(c.bytes) + "z"), expected)
        << c.terminal << ' ' << c.key << ": " << shown_bytes(c.bytes);
  }
}

TEST(KeyDecoderSequences, SameKeysHoweverTheBytesAreCutIntoReads) {
  std::string all;
  Keys expected;
  for (const SequenceCase& c : all_sequence_cases()) {
    all += c.bytes;
    expected.insert(expected.end(), c.codes.begin(), c.codes.end());
  }
  for (std::size_t piece = 1; piece <= 7; ++piece) {
    KeyDecoder decoder;
    KeyQueue keys;
    for (std::size_t at = 0; at < all.size(); at += piece) {
      decoder.feed(std::string_view(all).substr(at, piece), KeyDecoder::Milliseconds{0}, keys);
    }
    decoder.expire(keys);
    EXPECT_EQ(Keys(keys.begin(), keys.end()), expected) << "reads of " << piece << " bytes";
  }
}

TEST(KeyDecoderSequences, ALongSequenceIsReadToItsEndWithoutBeingKept) {
  const std::string parameters(10000, '1');
  KeyDecoder decoder;
  KeyQueue keys;
  decoder.feed("\x1b[" + parameters, KeyDecoder::Milliseconds{0}, keys);
  EXPECT_LE(decoder.held(), KeyDecoder::kLookAhead);
  decoder.feed("~a", KeyDecoder::Milliseconds{0}, keys);
  EXPECT_EQ(Keys(keys.begin(), keys.end()), (Keys{kNone, 'a'}));
}

TEST(KeyDecoderSequences, TerminalDescriptionAddsWhatCommonFormsLack) {
  KeyDecoder decoder({ListedKey{"\x1b[W", NamedKey::f5, 0}, ListedKey{"\x1b"
                                                                      "A",
                                                                      NamedKey::up, 0}});
  KeyQueue keys;
  decoder.feed(
      "\x1b[W\x1b"
      "A\x1b[A",
      KeyDecoder::Milliseconds{0}, keys);
  EXPECT_EQ(Keys(keys.begin(), keys.end()), (Keys{0, 63, 0, 72, 0, 72}));
}

// --- Escape on its own, and Escape as Alt. ---

TEST(KeyDecoderEscape, ALoneEscapeWaitsItsDelayThenIsEscape) {
  KeyDecoder decoder;
  KeyQueue keys;
  decoder.feed("\x1b", KeyDecoder::Milliseconds{1000}, keys);
  EXPECT_TRUE(keys.empty());
  ASSERT_TRUE(decoder.expiry().has_value());
  EXPECT_EQ(*decoder.expiry(), KeyDecoder::Milliseconds{1000} + KeyDecoder::kEscapeDelay);
  decoder.expire(keys);
  EXPECT_EQ(Keys(keys.begin(), keys.end()), Keys{27});
  EXPECT_FALSE(decoder.expiry().has_value());
}

TEST(KeyDecoderEscape, AKeyAfterTheDelayIsAKeyOfItsOwn) {
  KeyDecoder decoder;
  KeyQueue keys;
  decoder.feed("\x1b", KeyDecoder::Milliseconds{0}, keys);
  decoder.feed("a", KeyDecoder::kEscapeDelay, keys);
  EXPECT_EQ(Keys(keys.begin(), keys.end()), (Keys{27, 'a'}));
}

TEST(KeyDecoderEscape, TheRestOfASequenceWithinTheDelayCompletesIt) {
  KeyDecoder decoder;
  KeyQueue keys;
  decoder.feed("\x1b", KeyDecoder::Milliseconds{0}, keys);
  decoder.feed("[", KeyDecoder::Milliseconds{10}, keys);
  decoder.feed("A", KeyDecoder::Milliseconds{20}, keys);
  EXPECT_EQ(Keys(keys.begin(), keys.end()), (Keys{0, 72}));
}

struct ExpiryCase {
  const char* name;
  std::string_view bytes;
  Keys codes;
};

TEST(KeyDecoderEscape, HeldBytesBecomeKeysAsTheyStand) {
  const ExpiryCase cases[] = {
      {"two Escapes", "\x1b\x1b", {27, 27}},
      {"Alt+O", "\x1bO", {0, 24}},
      {"Alt+[", "\x1b[", {kNone}},
      {"a sequence cut off", "\x1b[1;5", {kNone}},
      {"the linux console's F-key start", "\x1b[[", {kNone}},
      {"Escape, then Alt+x", "\x1b\x1bx", {27, 0, 45}},
      {"three Escapes", "\x1b\x1b\x1b", {27, 27, 27}},
  };
  for (const ExpiryCase& c : cases) {
    EXPECT_EQ(decode(c.bytes), c.codes) << c.name;
  }
}

TEST(KeyDecoderEscape, SequenceCutByAnotherIsOneKeyAndTheOtherCounts) {
  EXPECT_EQ(decode("\x1b[1;\x1b[A"), (Keys{kNone, 0, 72}));
  EXPECT_EQ(decode("\x1bO\x01"), (Keys{kNone, 1}));
}

// --- UTF-8. ---

TEST(KeyDecoderUtf8, CharactersGiveTheirCodePageByteOrNoCode) {
  const ExpiryCase cases[] = {
      {"e acute", "\xc3\xa9", {0x82}},
      {"box corner", "\xe2\x95\x94", {0xC9}},
      {"no-break space", "\xc2\xa0", {0xFF}},
      {"euro sign", "\xe2\x82\xac", {kNone}},
      {"a four-byte emoji", "\xf0\x9f\x98\x80", {kNone}},
      {"the last code point", "\xf4\x8f\xbf\xbf", {kNone}},
      {"a C1 control", "\xc2\x85", {kNone}},
  };
  for (const ExpiryCase& c : cases) {
    EXPECT_EQ(decode(c.bytes), c.codes) << c.name << ": " << shown_bytes(c.bytes);
  }
}

// Each broken piece is one refused key, and the decoder starts afresh at the next byte that
// can begin a character: the "a" behind it always arrives.
TEST(KeyDecoderUtf8, InvalidBytesAreOneRefusedKeyEachAndDecodingGoesOn) {
  const ExpiryCase cases[] = {
      {"Latin-1 e acute",
       "\xe9"
       "a",
       {kNone, 'a'}},
      {"0xFF",
       "\xff"
       "a",
       {kNone, 'a'}},
      {"0xFE",
       "\xfe"
       "a",
       {kNone, 'a'}},
      {"a lone continuation byte",
       "\x80"
       "a",
       {kNone, 'a'}},
      {"two continuation bytes",
       "\x80\xbf"
       "a",
       {kNone, kNone, 'a'}},
      {"a lead byte before an ASCII character", "\xc3(a", {kNone, '(', 'a'}},
      {"a truncated three-byte character",
       "\xe2\x82"
       "a",
       {kNone, 'a'}},
      {"a truncated four-byte character",
       "\xf0\x9f\x98"
       "a",
       {kNone, 'a'}},
      {"a truncated character at the end", "a\xe2\x82", {'a', kNone}},
      {"a lead byte before another", "\xc3\xc3\xa9", {kNone, 0x82}},
      {"overlong slash, two bytes",
       "\xc0\xaf"
       "a",
       {kNone, kNone, 'a'}},
      {"overlong, C1",
       "\xc1\xbf"
       "a",
       {kNone, kNone, 'a'}},
      {"overlong, three bytes",
       "\xe0\x80\xaf"
       "a",
       {kNone, kNone, kNone, 'a'}},
      {"overlong, four bytes",
       "\xf0\x80\x80\xaf"
       "a",
       {kNone, kNone, kNone, kNone, 'a'}},
      {"a high surrogate",
       "\xed\xa0\x80"
       "a",
       {kNone, kNone, kNone, 'a'}},
      {"a low surrogate",
       "\xed\xbf\xbf"
       "a",
       {kNone, kNone, kNone, 'a'}},
      {"past U+10FFFF",
       "\xf4\x90\x80\x80"
       "a",
       {kNone, kNone, kNone, kNone, 'a'}},
      {"a five-byte form",
       "\xf8\x88\x80\x80\x80"
       "a",
       {kNone, kNone, kNone, kNone, kNone, 'a'}},
      {"a lead byte before Escape", "\xc3\x1b[A", {kNone, 0, 72}},
  };
  for (const ExpiryCase& c : cases) {
    EXPECT_EQ(decode(c.bytes), c.codes) << c.name << ": " << shown_bytes(c.bytes);
  }
}

TEST(KeyDecoderUtf8, ATruncatedCharacterWaitsOnlyUntilTheDelay) {
  KeyDecoder decoder;
  KeyQueue keys;
  decoder.feed("\xe2\x82", KeyDecoder::Milliseconds{0}, keys);
  EXPECT_TRUE(keys.empty());
  decoder.feed("a", KeyDecoder::kEscapeDelay, keys);
  EXPECT_EQ(Keys(keys.begin(), keys.end()), (Keys{kNone, 'a'}));
}

}  // namespace
}  // namespace addressbook
