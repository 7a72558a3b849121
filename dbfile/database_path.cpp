#include "dbfile/database_path.h"

#include "text/code_set.h"
#include "text/cp437.h"

namespace addressbook {

std::optional<std::string> system_path_of(std::string_view typed) {
  return system_path_of(typed, users_code_set());
}

std::optional<std::string> system_path_of(std::string_view typed, std::string_view code_set) {
  std::string utf8 = text_as_utf8(typed);
  // Only ASCII keeps its length, and it is the same in every code set a path can be in.
  if (utf8.size() == typed.size() || takes_utf8(code_set)) {
    return utf8;
  }
  // A letter the code set lacks would name another file.
  return CodeSetConverter(code_set).convert(utf8);
}

}  // namespace addressbook
