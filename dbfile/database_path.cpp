#include "dbfile/database_path.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdint>

#include "text/cp437.h"

namespace addressbook {

namespace {

constexpr std::uint8_t kFirstHighByte = 0x80;

std::optional<std::string> converted(const std::string& utf8, std::string_view code_set) {
  const std::string target(code_set);
  const iconv_t converter = iconv_open(target.c_str(), "UTF-8");
  // The system's failure value is a handle of all bits set.
  if (reinterpret_cast<std::intptr_t>(converter) == -1) {
    return std::nullopt;
  }
  std::string out(utf8.size() * 4 + 16, '\0');
  std::string in = utf8;
  char* in_next = in.data();
  std::size_t in_left = in.size();
  char* out_next = out.data();
  std::size_t out_left = out.size();
  const std::size_t result = iconv(converter, &in_next, &in_left, &out_next, &out_left);
  const bool whole =
      result == 0 && in_left == 0 && iconv(converter, nullptr, nullptr, &out_next, &out_left) == 0;
  iconv_close(converter);
  if (!whole) {
    return std::nullopt;  // a letter the code set lacks would name another file
  }
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace

// The program's own locale may have been changed to draw the screen, so it is asked afresh.
std::string users_code_set() {
  const locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (user == static_cast<locale_t>(nullptr)) {
    return "UTF-8";
  }
  std::string code_set = nl_langinfo_l(CODESET, user);
  freelocale(user);
  return code_set;
}

bool takes_utf8(std::string_view code_set) {
  return code_set == "UTF-8" || code_set == "ANSI_X3.4-1968";
}

std::optional<std::string> system_path_of(std::string_view typed) {
  return system_path_of(typed, users_code_set());
}

std::optional<std::string> system_path_of(std::string_view typed, std::string_view code_set) {
  std::string utf8;
  bool plain = true;
  for (const char byte : typed) {
    const auto code = static_cast<std::uint8_t>(byte);
    // Bytes below 0x80 are the same in every code set a path can be in.
    if (code < kFirstHighByte) {
      utf8.push_back(byte);
    } else {
      append_utf8(utf8, glyph_of(code));
      plain = false;
    }
  }
  if (plain || takes_utf8(code_set)) {
    return utf8;
  }
  return converted(utf8, code_set);
}

}  // namespace addressbook
