#include "exchange/locale_text.h"

#include <iconv.h>

#include <array>
#include <cstdint>

#include "dbfile/database_path.h"
#include "exchange/code_page_text.h"

namespace addressbook {

namespace {

// Closes the converter on every way out.
class Converter {
 public:
  explicit Converter(const std::string& code_set)
      : handle_(iconv_open(code_set.c_str(), "UTF-8")) {}
  ~Converter() {
    if (usable()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  // The system's failure value is a handle of all bits set.
  bool usable() const { return reinterpret_cast<std::intptr_t>(handle_) != -1; }
  iconv_t handle() const { return handle_; }

 private:
  iconv_t handle_;
};

}  // namespace

std::string text_in_code_set(std::string_view utf8, std::string_view code_set) {
  if (takes_utf8(code_set)) return std::string(utf8);
  const Converter converter{std::string(code_set)};
  if (!converter.usable()) return std::string(utf8);
  std::string out;
  std::size_t position = 0;
  while (position < utf8.size()) {
    // One character at a time, so one the code set lacks costs only itself.
    const std::size_t start = position;
    bool invalid = false;
    next_utf8(utf8, position, invalid);
    std::string character(utf8.substr(start, position - start));
    std::array<char, 16> converted{};
    char* in_next = character.data();
    std::size_t in_left = character.size();
    char* out_next = converted.data();
    std::size_t out_left = converted.size();
    const bool whole = !invalid && iconv(converter.handle(), &in_next, &in_left, &out_next,
                                         &out_left) != static_cast<std::size_t>(-1);
    if (whole) {
      out.append(converted.data(), converted.size() - out_left);
    } else {
      iconv(converter.handle(), nullptr, nullptr, nullptr, nullptr);
      out.push_back('?');
    }
  }
  return out;
}

}  // namespace addressbook
