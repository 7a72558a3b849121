#include "text/code_set.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <utility>

#include "text/utf8.h"

namespace addressbook {

namespace {

// What the system calls the C and POSIX locales' character set.
constexpr std::string_view kPlainAscii = "ANSI_X3.4-1968";

// The largest number of bytes one UTF-8 byte can become in any character set the C library
// converts to, and room for a closing shift sequence.
constexpr std::size_t kBytesPerByte = 4;
constexpr std::size_t kShiftRoom = 16;

}  // namespace

std::optional<std::string> installed_code_set() {
  const locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (user == static_cast<locale_t>(nullptr)) return std::nullopt;
  std::string code_set = nl_langinfo_l(CODESET, user);
  freelocale(user);
  return code_set;
}

std::string users_code_set() {
  return installed_code_set().value_or("UTF-8");
}

bool takes_utf8(std::string_view code_set) {
  std::string lower(code_set);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char character) {
    return static_cast<char>(std::tolower(character));
  });
  return code_set.empty() || code_set == kPlainAscii || lower == "utf-8" || lower == "utf8";
}

std::string_view code_set_in_name(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  return name.substr(dot + 1, name.find('@', dot) - dot - 1);
}

CodeSetConverter::CodeSetConverter(std::string_view code_set)
    : handle_(iconv_open(std::string(code_set).c_str(), "UTF-8")) {}

CodeSetConverter::~CodeSetConverter() {
  if (usable()) iconv_close(handle_);
}

bool CodeSetConverter::usable() const {
  // The system's failure value is a handle of all bits set.
  return reinterpret_cast<std::intptr_t>(handle_) != -1;
}

std::optional<std::string> CodeSetConverter::convert(std::string_view utf8) {
  if (!usable()) return std::nullopt;
  std::string in(utf8);
  std::string out(in.size() * kBytesPerByte + kShiftRoom, '\0');
  char* in_next = in.data();
  std::size_t in_left = in.size();
  char* out_next = out.data();
  std::size_t out_left = out.size();
  const bool whole = iconv(handle_, &in_next, &in_left, &out_next, &out_left) == 0 &&
                     in_left == 0 && iconv(handle_, nullptr, nullptr, &out_next, &out_left) == 0;
  if (!whole) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    return std::nullopt;
  }
  out.resize(out.size() - out_left);
  return out;
}

std::string text_in_code_set(std::string_view utf8, std::string_view code_set) {
  if (takes_utf8(code_set)) return std::string(utf8);
  CodeSetConverter converter(code_set);
  if (!converter.usable()) return std::string(utf8);
  // A report line converts whole as a rule; one that does not goes a character at a time, so
  // that a character the code set lacks costs only itself.
  if (std::optional<std::string> whole = converter.convert(utf8)) return *std::move(whole);
  std::string out;
  std::size_t position = 0;
  while (position < utf8.size()) {
    const std::size_t start = position;
    bool invalid = false;
    next_utf8(utf8, position, invalid);
    const std::optional<std::string> converted =
        invalid ? std::nullopt : converter.convert(utf8.substr(start, position - start));
    if (converted) {
      out.append(*converted);
    } else {
      out.push_back('?');
    }
  }
  return out;
}

}  // namespace addressbook
