#include "console/backend/ncurses_terminal.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include "console/backend/key_decoder.h"
#include "console/cp437.h"

namespace addressbook {

namespace {

// A signal handler cannot reach any object, so what it needs to give the terminal back is
// kept here, prepared while the terminal is set up and only read by the handler.
struct SignalRestore {
  termios original{};
  bool armed = false;
  char sequence[256] = {};
  std::size_t length = 0;
};
SignalRestore signal_restore;  // NOLINT: the one state a signal handler can see

constexpr std::array kFatalSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                      SIGBUS,  SIGFPE, SIGILL, SIGABRT};

extern "C" void restore_terminal_and_die(int signal_number) {
  if (signal_restore.armed) {
    tcsetattr(STDIN_FILENO, TCSANOW, &signal_restore.original);
    [[maybe_unused]] const ssize_t ignored =
        ::write(STDOUT_FILENO, signal_restore.sequence, signal_restore.length);
  }
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void append_capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  const std::size_t length = std::strlen(value);
  if (signal_restore.length + length >= sizeof signal_restore.sequence) return;
  std::memcpy(signal_restore.sequence + signal_restore.length, value, length);
  signal_restore.length += length;
}

bool has_alternate_screen() {
  const char* value = tigetstr("rmcup");
  return value != nullptr && value != reinterpret_cast<char*>(-1) && *value != '\0';
}

// PC colour numbers to the terminal's: the PC orders blue, green, cyan, red; ANSI the reverse.
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

NamedKey named_key_of(wint_t key) {
  if (key >= static_cast<wint_t>(KEY_F(1)) && key <= static_cast<wint_t>(KEY_F(12))) {
    return static_cast<NamedKey>(static_cast<int>(key) - KEY_F(1));
  }
  switch (key) {
    case KEY_HOME: case KEY_A1: return NamedKey::home;
    case KEY_UP: return NamedKey::up;
    case KEY_PPAGE: case KEY_A3: return NamedKey::page_up;
    case KEY_LEFT: return NamedKey::left;
    case KEY_RIGHT: return NamedKey::right;
    case KEY_END: case KEY_C1: return NamedKey::end;
    case KEY_DOWN: return NamedKey::down;
    case KEY_NPAGE: case KEY_C3: return NamedKey::page_down;
    case KEY_IC: return NamedKey::insert;
    case KEY_DC: return NamedKey::del;
    case KEY_BACKSPACE: return NamedKey::backspace;
    case KEY_ENTER: return NamedKey::enter;
    default: return NamedKey::other;
  }
}

void use_utf8_locale() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

std::unique_ptr<NcursesTerminal> NcursesTerminal::open(std::string& error) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    error = "standard input and output must be a terminal";
    return nullptr;
  }
  use_utf8_locale();
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) {
    error = "the terminal type is unknown (check TERM)";
    return nullptr;
  }
  tcgetattr(STDIN_FILENO, &signal_restore.original);
  set_escdelay(25);  // a lone Escape arrives at once, not after a second
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    error = "the terminal cannot be set up";
    return nullptr;
  }
  return std::unique_ptr<NcursesTerminal>(new NcursesTerminal());
}

NcursesTerminal::NcursesTerminal() {
  raw();  // Control with a letter arrives as its code, Ctrl-C and Ctrl-S included
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  timeout(-1);  // block: no CPU while waiting for a key
  set_up_colours();

  signal_restore.length = 0;
  append_capability("sgr0");
  append_capability("cnorm");
  append_capability("rmkx");
  append_capability("rmcup");
  signal_restore.armed = true;
  for (const int signal_number : kFatalSignals) std::signal(signal_number, restore_terminal_and_die);
}

NcursesTerminal::~NcursesTerminal() {
  signal_restore.armed = false;
  const bool reprint = has_alternate_screen();
  endwin();
  // Leaving program mode brings back the shell's screen; the last screen of the run is put
  // below it again so it stays in view, and the prompt follows in the terminal's colours.
  if (reprint) print_last_screen();
  std::fflush(stdout);
}

void NcursesTerminal::set_up_colours() {
  if (!has_colors()) return;
  start_color();
  bright_as_bold_ = COLORS < 16 || COLOR_PAIRS < 129;
  for (int attribute = 0; attribute < 256; ++attribute) {
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    int pair = 0;
    unsigned flags = (attribute & 0x80) != 0 ? A_BLINK : 0;
    if (bright_as_bold_) {
      if (foreground >= 8) flags |= A_BOLD;
      pair = (foreground & 7) * 8 + background;
      if (pair >= COLOR_PAIRS) pair = 0;
      if (pair > 0) init_pair(static_cast<short>(pair), static_cast<short>(kAnsiOfPc[foreground & 7]),
                              static_cast<short>(kAnsiOfPc[background]));
    } else {
      pair = 1 + foreground * 8 + background;
      const int ansi_foreground = kAnsiOfPc[foreground & 7] + (foreground >= 8 ? 8 : 0);
      init_pair(static_cast<short>(pair), static_cast<short>(ansi_foreground),
                static_cast<short>(kAnsiOfPc[background]));
    }
    pair_of_attribute_[static_cast<std::size_t>(attribute)] = pair;
    flags_of_attribute_[static_cast<std::size_t>(attribute)] = flags;
  }
}

bool NcursesTerminal::too_small() const { return COLS < kColumns || LINES < kRows; }

void NcursesTerminal::present(const ScreenModel& screen) {
  latest_ = screen;
  if (too_small()) {
    show_size_notice();
  } else {
    draw(screen, !shown_valid_);
  }
  if (bell_pending_) {
    beep();
    bell_pending_ = false;
  }
  refresh();
}

void NcursesTerminal::draw(const ScreenModel& screen, bool everything) {
  if (everything) erase();
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Position position{column, row};
      const Cell& cell = screen.cell(position);
      if (!everything && cell == shown_.cell(position)) continue;
      const wchar_t text[2] = {static_cast<wchar_t>(glyph_of(cell.character)), L'\0'};
      cchar_t styled;
      setcchar(&styled, text, flags_of_attribute_[cell.attribute],
               static_cast<short>(pair_of_attribute_[cell.attribute]), nullptr);
      mvadd_wch(row - 1, column - 1, &styled);
    }
  }
  move(screen.cursor().row - 1, screen.cursor().column - 1);
  curs_set(1);
  shown_ = screen;
  shown_valid_ = true;
}

void NcursesTerminal::show_size_notice() {
  erase();
  attrset(A_NORMAL);
  mvprintw(0, 0, "addressbook needs a terminal of at least 80x25; this one is %dx%d.", COLS, LINES);
  shown_valid_ = false;
}

bool NcursesTerminal::read_keys(KeyQueue& queue) {
  for (;;) {
    wint_t key = 0;
    errno = 0;
    const int kind = get_wch(&key);
    if (kind == ERR) {
      if (errno == EINTR) continue;
      return false;  // the terminal is gone: end of input
    }
    if (kind == KEY_CODE_YES && key == static_cast<wint_t>(KEY_RESIZE)) {
      present(latest_);
      continue;
    }
    const std::vector<std::uint8_t> codes = kind == KEY_CODE_YES
                                                ? codes_for_named_key(named_key_of(key))
                                                : codes_for_character(static_cast<char32_t>(key));
    // While the screen cannot be shown whole, keys would act on a screen nobody sees.
    if (codes.empty() || too_small()) {
      beep();
      continue;
    }
    queue.insert(queue.end(), codes.begin(), codes.end());
    return true;
  }
}

void NcursesTerminal::print_last_screen() const {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    int current = -1;
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = latest_.cell(Position{column, row});
      if (cell.attribute != current) {
        current = cell.attribute;
        const int foreground = current & 0x0F;
        char sgr[32];
        std::snprintf(sgr, sizeof sgr, "\033[0;%d;%d%sm",
                      (foreground >= 8 ? 90 : 30) + kAnsiOfPc[foreground & 7],
                      40 + kAnsiOfPc[(current >> 4) & 7], (current & 0x80) != 0 ? ";5" : "");
        out += sgr;
      }
      append_utf8(out, glyph_of(cell.character));
    }
    out += "\033[0m\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace addressbook
