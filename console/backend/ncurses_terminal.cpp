#include "console/backend/ncurses_terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include "console/backend/fixed_bytes.h"
#include "console/backend/key_decoder.h"
#include "console/backend/locale_verdict.h"
#include "console/backend/palette.h"
#include "console/backend/sequence_keys.h"
#include "console/backend/sgr_table.h"
#include "console/backend/size_notice.h"
#include "console/backend/terminal_type.h"
#include "text/code_set.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace addressbook {

namespace {

using ScreenCells = ScreenModel::Cells;

// What giving the terminal back needs, prepared while the terminal is set up and while
// screens are presented. A signal handler cannot reach any object, so this one state lives
// at namespace scope; the handler only reads it.
struct LeavingState {
  termios modes{};  // the terminal's modes from before the program
  volatile std::sig_atomic_t armed = 0;
  // With an alternate screen, leaving shows the shell's screen again, so the last screen of
  // the run is written out once more below it; without one it simply stays.
  bool reprint = false;
  FixedBytes<256> restore;      // attributes off, cursor shown, keypad off, main screen
  FixedBytes<32> plain;         // attributes off, the terminal's own colours
  FixedBytes<16> clear_to_end;  // to the end of the row, in the current colours
  FixedBytes<64> below_screen;  // plain, then the cursor to the row below the screen
  std::array<AttributeSgr, 256> sgr_of_attribute;
  std::array<FixedBytes<4>, 256> glyph_of_byte;
  std::array<ScreenCells, 2> screens{};  // the last presented screen, double buffered
  std::atomic<int> published{-1};
  volatile std::sig_atomic_t resized = 0;  // the terminal's size changed
};
LeavingState leaving;  // NOLINT: the one state a signal handler can see

// Every signal whose default action ends the process; the real-time signals as well.
constexpr int kFatalSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1,
    SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGIO
    SIGIO,
#endif
// Linux's own: a coprocessor stack fault and a power failure.
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

void write_fully(const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // the terminal is gone: nothing more can be said
    data += written;
    length -= static_cast<std::size_t>(written);
  }
}

template <std::size_t kCapacity>
void write_fully(const FixedBytes<kCapacity>& bytes) {
  write_fully(bytes.bytes.data(), bytes.length);
}

// Safe in a signal handler: fixed storage and write only. The rows go out together, in one
// write for a usual screen, since every write to a terminal has a cost of its own.
void write_last_screen() {
  const int index = leaving.published.load();
  if (index < 0) return;
  const ScreenCells& cells = leaving.screens[static_cast<std::size_t>(index)];
  FixedBytes<8192> pending;
  for (int row = 0; row < kRows; ++row) {
    const Cell* first = &cells[static_cast<std::size_t>(row) * kColumns];
    // Where the terminal clears in the current colours, blanks at the end of a row of one
    // colour are cleared rather than written.
    int end = kColumns;
    if (leaving.clear_to_end.length > 0) {
      const Cell& last = first[kColumns - 1];
      while (end > 0 && first[end - 1].character == ' ' &&
             first[end - 1].attribute == last.attribute) {
        --end;
      }
    }
    FixedBytes<kColumns*(kSgrCapacity + 4) + 64> line;
    int current = -1;
    for (int column = 0; column < kColumns; ++column) {
      const Cell& cell = first[column];
      if (cell.attribute != current) {
        current = cell.attribute;
        line.append(leaving.sgr_of_attribute[cell.attribute]);
      }
      if (column == end) {
        line.append(leaving.clear_to_end);
        break;
      }
      line.append(leaving.glyph_of_byte[cell.character]);
    }
    line.append(leaving.plain);
    line.append("\r\n", 2);
    if (line.length > pending.bytes.size() - pending.length) {
      write_fully(pending);
      pending.length = 0;
    }
    if (line.length > pending.bytes.size()) {
      write_fully(line);
    } else {
      pending.append(line);
    }
  }
  write_fully(pending);
}

void leave_screen_in_view() {
  if (leaving.reprint) {
    write_last_screen();
  } else {
    write_fully(leaving.below_screen);
  }
}

extern "C" void give_terminal_back_and_die(int signal_number) {
  if (leaving.armed != 0) {
    leaving.armed = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &leaving.modes);
    write_fully(leaving.restore);
    leave_screen_in_view();
  }
  (void)std::signal(signal_number, SIG_DFL);
  (void)std::raise(signal_number);
}

extern "C" void note_resize(int /*signal_number*/) {
  leaving.resized = 1;
}

// The mask to wait for input with: the one in force, with the size signal let through.
sigset_t install_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = give_terminal_back_and_die;
  sigfillset(&action.sa_mask);  // one handler at a time
  for (const int signal_number : kFatalSignals) sigaction(signal_number, &action, nullptr);
#ifdef SIGRTMIN
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    sigaction(signal_number, &action, nullptr);
  }
#endif
  // The size signal is only let through while waiting for input, so a change can never slip
  // in between looking for one and starting to wait.
  struct sigaction resize {};
  resize.sa_handler = note_resize;
  sigfillset(&resize.sa_mask);
  sigaction(SIGWINCH, &resize, nullptr);
  sigset_t size_signal;
  sigemptyset(&size_signal);
  sigaddset(&size_signal, SIGWINCH);
  sigset_t waiting;
  sigprocmask(SIG_BLOCK, &size_signal, &waiting);
  sigdelset(&waiting, SIGWINCH);
  return waiting;
}

const char* capability(const char* name) {
  char* value = tigetstr(name);
  // tigetstr says "not a string capability" with the address -1.
  return reinterpret_cast<std::intptr_t>(value) == -1 ? nullptr : value;
}

// Only the character set comes from the user's locale: the program's texts and numbers
// follow the C locale's rules whatever the user has chosen. A UTF-8 locale is kept; C and
// POSIX, and a UTF-8 locale that is not installed, run as C.UTF-8.
bool use_utf8_locale(std::string& error) {
  const std::optional<std::string> installed = installed_code_set();
  LocaleFacts facts{
      deciding_locale_name(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")),
      installed};
  if (auto refusal = locale_refusal(facts)) {
    error = *std::move(refusal);
    return false;
  }
  (void)std::setlocale(LC_CTYPE, installed == "UTF-8" ? "" : "C.UTF-8");
  return true;
}

void prepare_leaving_sequences() {
  leaving.restore.length = 0;
  for (const char* name : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) {
    leaving.restore.append_capability(capability(name));
  }
  leaving.plain.length = 0;
  leaving.plain.append_capability(capability("sgr0"));
  leaving.plain.append_capability(capability("op"));
  leaving.clear_to_end.length = 0;
  if (tigetflag("bce") > 0) leaving.clear_to_end.append_capability(capability("el"));
  const char* rmcup = capability("rmcup");
  leaving.reprint = rmcup != nullptr && *rmcup != '\0';
  leaving.below_screen.length = 0;
  leaving.below_screen.append(leaving.plain);
  if (const char* cup = capability("cup"); cup != nullptr) {
    leaving.below_screen.append_capability(tiparm(cup, kRows - 1, 0));
  }
  leaving.below_screen.append("\r\n", 2);
  for (int byte = 0; byte < 256; ++byte) {
    std::string glyph;
    append_utf8(glyph, glyph_of(static_cast<std::uint8_t>(byte)));
    auto& slot = leaving.glyph_of_byte[static_cast<std::size_t>(byte)];
    slot.length = 0;
    slot.append(glyph.data(), glyph.size());
  }
}

}  // namespace

std::unique_ptr<NcursesTerminal> NcursesTerminal::open(std::string& error) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    error = "standard input and output must be a terminal";
    return nullptr;
  }
  if (!use_utf8_locale(error)) return nullptr;
  // The terminal type is looked up first: a newterm that fails leaves its half-made screen
  // behind.
  int status = 0;
  const char* type = std::getenv("TERM");
  TerminalTypeFacts facts{type != nullptr ? type : ""};
  facts.described = setupterm(nullptr, STDOUT_FILENO, &status) == OK;
  TERMINAL* probe = facts.described ? cur_term : nullptr;
  facts.places_cursor = facts.described && capability("cup") != nullptr && tigetflag("gn") <= 0;
  if (auto refusal = terminal_type_refusal(facts)) {
    if (probe != nullptr) del_curterm(probe);
    error = *std::move(refusal);
    return nullptr;
  }
  tcgetattr(STDIN_FILENO, &leaving.modes);
  SCREEN* terminal_screen = newterm(nullptr, stdout, stdin);
  del_curterm(probe);
  if (terminal_screen == nullptr) {
    error = "the terminal cannot be set up";
    return nullptr;
  }
  // The screen stays allocated for the few moments the process has left: delscreen would
  // lose part of ncurses' colour-pair index, which leak checking reports.
  return std::unique_ptr<NcursesTerminal>(new NcursesTerminal());
}

NcursesTerminal::NcursesTerminal() : decoder_(listed_keys(capability)) {
  raw();  // Control with a letter arrives as its code, Ctrl-C and Ctrl-S included
  noecho();
  nonl();
  // The keypad's application mode, so the keys send the strings the description lists.
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  // A key pressed meanwhile never cuts an update short: the screen is always drawn whole, and
  // ncurses need not poll for keys line by line while it draws.
  typeahead(-1);
  // Keys are read here, not by ncurses: a read after poll takes what has arrived and never
  // waits, so the decoder sees every byte as it came.
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
  }
  prepare_leaving_sequences();
  set_up_colours();
  leaving.armed = 1;
  waiting_mask_ = install_signal_handlers();
}

NcursesTerminal::~NcursesTerminal() {
  leaving.armed = 0;
  endwin();
  leave_screen_in_view();
}

void NcursesTerminal::set_up_colours() {
  const char* setaf_format = capability("setaf");
  const char* setab_format = capability("setab");
  TerminalColours terminal{has_colors() && setaf_format != nullptr && setab_format != nullptr};
  if (terminal.settable) {
    start_color();
    terminal.colours = COLORS;
    terminal.pairs = COLOR_PAIRS;
  }
  const Palette palette = palette_for(terminal);
  const AttributeLook& normal = palette.looks[kNormalAttribute];
  if (terminal.settable) assume_default_colors(normal.foreground, normal.background);
  SgrPieces pieces;
  pieces.plain = leaving.plain;
  pieces.bold.append_capability(capability("bold"));
  pieces.blink.append_capability(capability("blink"));
  if (terminal.settable) {
    for (std::size_t colour = 0; colour < pieces.foreground.size(); ++colour) {
      pieces.foreground[colour].append_capability(
          tiparm(setaf_format, palette.foreground_of_colour[colour]));
    }
    for (std::size_t colour = 0; colour < pieces.background.size(); ++colour) {
      pieces.background[colour].append_capability(tiparm(setab_format, kAnsiOfPc[colour]));
    }
  }
  fill_sgr_table(palette, pieces, leaving.sgr_of_attribute);
  for (std::size_t attribute = 0; attribute < palette.looks.size(); ++attribute) {
    const AttributeLook& look = palette.looks[attribute];
    if (look.pair > 0) {
      init_pair(static_cast<short>(look.pair), static_cast<short>(look.foreground),
                static_cast<short>(look.background));
    }
    pair_of_attribute_[attribute] = look.pair;
    flags_of_attribute_[attribute] = (look.blink ? A_BLINK : 0U) | (look.bold ? A_BOLD : 0U);
  }
}

bool NcursesTerminal::too_small() const {
  return too_small_for_screen(COLS, LINES);
}

void NcursesTerminal::remember(const ScreenModel& screen) {
  // The console keeps one model, whose version tells a change: a paste is read many times
  // over while the screen stays as it is.
  if (remembered_ && screen.version() == latest_.version()) return;
  remembered_ = true;
  latest_ = screen;
  const int next = leaving.published.load() == 0 ? 1 : 0;
  leaving.screens[static_cast<std::size_t>(next)] = screen.cells();
  leaving.published.store(next);
}

void NcursesTerminal::present(const ScreenModel& screen) {
  remember(screen);
  draw_latest();
}

void NcursesTerminal::present_before_keys(const ScreenModel& screen) {
  remember(screen);
  undrawn_ = true;  // read_keys draws it once no key is waiting
}

void NcursesTerminal::draw_latest() {
  follow_size();
  undrawn_ = false;
  if (too_small()) {
    show_size_notice();
  } else {
    draw(latest_, !shown_valid_);
  }
  if (bell_pending_) {
    beep();
    bell_pending_ = false;
  }
  refresh();
}

bool NcursesTerminal::key_waiting() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) > 0 && (input.revents & POLLIN) != 0;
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
  // Not "lines": term.h takes that name for a capability.
  const std::array<std::string, 3> notice = size_notice_lines(COLS, LINES);
  // The first line may wrap: the size it tells matters most.
  mvaddstr(0, 0, notice[0].c_str());
  mvaddnstr(1, 0, notice[1].c_str(), COLS);
  mvaddnstr(2, 0, notice[2].c_str(), COLS);
  shown_valid_ = false;
}

void NcursesTerminal::follow_size() {
  // The size signal waits blocked while the program is busy: taken here, it is not
  // delivered again at the next wait for keys.
  // sigpending and sigwait rather than a sigtimedwait without a wait: both are in every POSIX
  // system, and a pending signal is taken at once.
  sigset_t pending;
  sigemptyset(&pending);
  bool arrived = false;
  if (sigpending(&pending) == 0 && sigismember(&pending, SIGWINCH) == 1) {
    sigset_t size_signal;
    sigemptyset(&size_signal);
    sigaddset(&size_signal, SIGWINCH);
    int taken = 0;
    arrived = sigwait(&size_signal, &taken) == 0;
  }
  if (!arrived && leaving.resized == 0) return;
  leaving.resized = 0;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  // The terminal may have dropped or moved what it showed: draw everything again.
  clearok(curscr, TRUE);
  shown_valid_ = false;
  notice_keys_.reset();
}

bool NcursesTerminal::read_keys(KeyQueue& queue) {
  using std::chrono::steady_clock;
  const auto now = [] {
    return std::chrono::duration_cast<KeyDecoder::Milliseconds>(
        steady_clock::now().time_since_epoch());
  };
  const std::size_t before = queue.size();
  for (;;) {
    if (leaving.resized != 0) {
      follow_size();
      draw_latest();
    }
    if (undrawn_ && !key_waiting()) draw_latest();
    // No timeout unless held bytes wait for the rest of their key: no wake-ups while idle.
    timespec wait{};
    timespec* timeout = nullptr;
    if (const auto expiry = decoder_.expiry()) {
      const auto left = std::max(*expiry - now(), KeyDecoder::Milliseconds{0});
      wait.tv_sec = static_cast<time_t>(left.count() / 1000);
      wait.tv_nsec = static_cast<long>(left.count() % 1000) * 1000000L;
      timeout = &wait;
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    // ppoll, for the size signal let through only while waiting: Linux, the BSDs and
    // POSIX.1-2024 have it; macOS does not.
    const int ready = ppoll(&input, 1, timeout, &waiting_mask_);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (ready == 0) {
      decoder_.expire(pending_);
    } else if ((input.revents & POLLIN) != 0) {
      std::array<char, 4096> bytes{};
      const ssize_t count = ::read(STDIN_FILENO, bytes.data(), bytes.size());
      if (count < 0 && errno != EINTR && errno != EAGAIN) return false;
      // A terminal hung up reads as ready with nothing in it, again and again.
      if (count == 0 && (input.revents & (POLLHUP | POLLERR)) != 0) return false;
      if (count > 0) {
        decoder_.feed(std::string_view(bytes.data(), static_cast<std::size_t>(count)), now(),
                      pending_);
      }
    } else {
      return false;  // hung up: the terminal is gone
    }
    take_pending(queue);
    if (left_from_notice_) return false;
    if (queue.size() > before) return true;
  }
}

// While the screen cannot be shown whole, keys would act on a screen nobody sees: they are
// refused, except x pressed twice in a row, which leaves without saving.
void NcursesTerminal::take_pending(KeyQueue& queue) {
  if (!too_small()) {
    notice_keys_.reset();
    queue.insert(queue.end(), pending_.begin(), pending_.end());
    pending_.clear();
    return;
  }
  for (const KeyCode code : pending_) {
    switch (notice_keys_.take(code)) {
      case NoticeKeys::Verdict::leave:
        left_from_notice_ = true;
        break;
      case NoticeKeys::Verdict::refuse:
        beep();
        break;
      case NoticeKeys::Verdict::count:
      case NoticeKeys::Verdict::none:
        break;
    }
  }
  pending_.clear();
  refresh();
}

}  // namespace addressbook
