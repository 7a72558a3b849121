#include "app/intro_viewer.h"

#include <cstdio>
#include <memory>

namespace addressbook {

namespace {
constexpr int kEndOfFileMark = 0x1A;
constexpr Milliseconds kPerCharacter{100};

struct FileCloser {
  // Only read from, so closing has nothing to lose.
  void operator()(std::FILE* file) const { (void)std::fclose(file); }
};
}  // namespace

void show_introduction(Console& console, const std::filesystem::path& file) {
  console.clrscr();
  if (const std::unique_ptr<std::FILE, FileCloser> stream(std::fopen(file.c_str(), "rb")); stream) {
    // Deadlines from the start, so the time spent drawing does not add up.
    Milliseconds deadline = console.now();
    for (int byte = std::fgetc(stream.get()); byte != EOF && byte != kEndOfFileMark;
         byte = std::fgetc(stream.get())) {
      if (byte == kCarriageReturn) continue;
      console.printf("%c", byte);
      deadline += kPerCharacter;
      console.delay_until(deadline);
    }
  }  // the file is closed before the key wait
  console.getche();
}

}  // namespace addressbook
