// The floor of a paste into a terminal program: the terminal in raw mode, and reads of what
// arrives until the paste's last byte, a carriage return, then a line saying how many bytes
// came. It decodes, draws and keeps nothing, so what a paste costs it is what the terminal and
// the pseudo-terminal cost.
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdio>

int main() {
  termios before{};
  if (tcgetattr(STDIN_FILENO, &before) != 0) return 2;
  termios raw = before;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  (void)std::printf("raw reader ready\r\n");
  (void)std::fflush(stdout);
  std::array<char, 4096> bytes{};
  long total = 0;
  bool ended = false;
  while (!ended) {
    const ssize_t count = read(STDIN_FILENO, bytes.data(), bytes.size());
    if (count <= 0) break;
    for (ssize_t index = 0; index < count; ++index) {
      if (bytes[static_cast<std::size_t>(index)] == '\r') ended = true;
    }
    total += count;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &before);
  (void)std::printf("raw reader read %ld bytes\r\n", total);
  (void)std::fflush(stdout);
  // The line stays in view until the terminal is closed.
  pause();
  return 0;
}
