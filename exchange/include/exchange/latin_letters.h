#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace addressbook {

// Latin letters for text in any script, as ICU's Any-Latin and Latin-ASCII transliterators
// write them ("Иван" as "Ivan", "王小明" as "wang xiao ming"). ICU is loaded, and the
// transliterator made, the first time a text asks for it and never again in the same run: a
// program that meets no such text pays nothing for it at start-up.
class LatinLetters {
 public:
  // ICU from the library of the version this program was built with, or from another file.
  LatinLetters();
  explicit LatinLetters(std::string library);
  LatinLetters(const LatinLetters&) = delete;
  LatinLetters& operator=(const LatinLetters&) = delete;
  ~LatinLetters();

  // The text in Latin letters; nothing when ICU cannot be loaded here, as when its library
  // is not installed.
  std::optional<std::string> latin(std::string_view utf8);

 private:
  struct Loaded;
  // Made on the first call: a library that is not there is tried only once.
  std::string library_;
  std::unique_ptr<Loaded> loaded_;
  bool tried_ = false;
};

}  // namespace addressbook
