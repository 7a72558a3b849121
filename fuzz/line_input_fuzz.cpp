// Any typed keys or script bytes and any sequence of reads: every answer keeps the rules of
// the typed line and of its conversion, and the number stored is the one the digits give.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

#include "console/backend/piped_input.h"
#include "console/clock.h"
#include "console/console.h"
#include "console/line_buffer.h"
#include "console/program_exit.h"
#include "fuzz/fuzz_input.h"
#include "tests/support/string_keys.h"
#include "text/white_space.h"

namespace {

using namespace addressbook;

void require(bool condition) {
  if (!condition) std::abort();
}

// Whether decimal digits stand for more than 2^64 - 1, compared the plain way: as text.
bool exceeds_64_bits(const std::string& digits) {
  const std::string significant =
      digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
  const std::string largest = std::to_string(std::numeric_limits<std::uint64_t>::max());
  return significant.size() > largest.size() ||
         (significant.size() == largest.size() && significant > largest);
}

// The "%ld" rules at 64 bits, written the plain way: the digits as a decimal number, capped.
std::int64_t expected_number(const std::string& sign_and_digits) {
  const bool negative = !sign_and_digits.empty() && sign_and_digits[0] == '-';
  const bool signed_text =
      !sign_and_digits.empty() && (sign_and_digits[0] == '+' || sign_and_digits[0] == '-');
  const std::string digits = sign_and_digits.substr(signed_text ? 1 : 0);
  if (exceeds_64_bits(digits)) {
    return negative ? std::numeric_limits<std::int64_t>::min()
                    : std::numeric_limits<std::int64_t>::max();
  }
  const std::uint64_t value = digits.empty() ? 0 : std::stoull(digits);
  return static_cast<std::int64_t>(negative ? 0U - value : value);
}

// The line buffer alone, checked against a plain model of the text it holds.
void fuzz_line_buffer(fuzzing::FuzzInput& input) {
  LineBuffer buffer;
  std::string model;  // the unread text
  while (!input.done()) {
    switch (input.byte() % 5) {
      case 0: {
        std::string line = input.text(90);
        for (char& character : line) {
          if (character == '\n') character = ' ';
        }
        buffer.append_line(line);
        model += line + '\n';
        break;
      }
      case 1: {
        const auto line = buffer.take_line();
        require(line.has_value() == !model.empty());
        if (!line) break;
        const std::size_t end = model.find('\n');
        require(*line == model.substr(0, end));
        model.erase(0, end + 1);
        break;
      }
      case 2: {
        const auto number = buffer.take_number();
        const std::size_t start = model.find_first_not_of(" \t\n\v\f\r");
        require(number.has_value() == (start != std::string::npos));
        if (!number) {
          model.clear();
          break;
        }
        std::size_t end = start;
        if (model[end] == '+' || model[end] == '-') ++end;
        const std::size_t digits_start = end;
        while (end < model.size() && model[end] >= '0' && model[end] <= '9') {
          ++end;
          // Reading stops behind the digit that overflows.
          if (exceeds_64_bits(model.substr(digits_start, end - digits_start))) break;
        }
        require(number->stored == (end > digits_start));
        if (number->stored) {
          require(number->value == expected_number(model.substr(start, end - start)));
        }
        model.erase(0, end);
        break;
      }
      case 3: {
        const auto line = buffer.take_trimmed_line();
        const std::size_t start = model.find_first_not_of(" \t\n\v\f\r");
        require(line.has_value() == (start != std::string::npos));
        if (!line) {
          model.clear();
          break;
        }
        const std::size_t line_end = model.find('\n', start);
        const std::size_t last = model.find_last_not_of(" \t", line_end - 1);
        require(*line == model.substr(start, last + 1 - start));
        model.erase(0, line_end);  // the line end stays
        break;
      }
      case 4:
        buffer.discard();
        model.clear();
        break;
    }
  }
}

// A line as the console hands it on: within the typed-line bound, every character typeable.
void require_typed_line(const std::string& line) {
  require(line.size() <= kMaxTypedLine);
  for (const char character : line) {
    require(types_a_character(static_cast<unsigned char>(character)));
  }
}

// Keys through the console, typed one code a byte or read from a script as a terminal's
// bytes: answers keep the typed line's rules either way.
void fuzz_console(fuzzing::FuzzInput& input, bool scripted) {
  const std::string reads = input.text(32);
  std::string keys;
  while (!input.done()) keys.push_back(static_cast<char>(input.byte()));
  testing::NullDisplay display;
  testing::StringKeys key_source(keys);
  std::istringstream script(keys);
  std::ostringstream transcript;
  PipedInput piped(script, transcript);
  VirtualClock clock;
  Display& shown = scripted ? static_cast<Display&>(piped) : display;
  KeySource& source = scripted ? static_cast<KeySource&>(piped) : key_source;
  Console console(shown, source, clock);
  try {
    for (const char read : reads) {
      switch (static_cast<unsigned char>(read) % 5) {
        case 0:
          require_typed_line(console.gets());
          break;
        case 1: {
          const std::string name = console.scanf_name_line();
          require_typed_line(name);
          require(!name.empty());
          require(!is_white_space(name.front()) && !is_white_space(name.back()));
          break;
        }
        case 2:
          console.scanf_number();
          break;
        case 3:
          console.flushall();
          break;
        case 4:
          console.getch();
          break;
      }
      require(on_screen(console.screen().cursor()));
    }
  } catch (const ProgramExit&) {
    // The keys ran out.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::FuzzInput input(data, size);
  switch (input.byte() % 3) {
    case 0:
      fuzz_line_buffer(input);
      break;
    case 1:
      fuzz_console(input, false);
      break;
    case 2:
      fuzz_console(input, true);
      break;
  }
  return 0;
}
