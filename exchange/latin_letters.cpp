#include "exchange/latin_letters.h"

#include <dlfcn.h>
#include <unicode/utrans.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "text/utf8.h"

namespace addressbook {

namespace {

// The names ICU's headers give its functions carry the library's version ("utrans_openU_72"):
// the name a declaration expands to is the symbol to look up.
#define ADDRESSBOOK_SYMBOL_TEXT(name) #name
#define ADDRESSBOOK_SYMBOL(name) ADDRESSBOOK_SYMBOL_TEXT(name)
#define ADDRESSBOOK_VERSION_TEXT(number) #number
#define ADDRESSBOOK_VERSION(number) ADDRESSBOOK_VERSION_TEXT(number)

// The library of the version the headers are of; its own dependencies come with it.
constexpr const char* kLibrary = "libicui18n.so." ADDRESSBOOK_VERSION(U_ICU_VERSION_MAJOR_NUM);
constexpr std::u16string_view kTransliteration = u"Any-Latin; Latin-ASCII";

std::u16string utf16_of(std::string_view utf8) {
  std::u16string text;
  std::size_t position = 0;
  while (position < utf8.size()) {
    bool invalid = false;
    char32_t character = next_utf8(utf8, position, invalid);
    if (invalid) character = kReplacementCharacter;
    if (character >= 0x10000) {
      character -= 0x10000;
      text.push_back(static_cast<char16_t>(0xD800 + (character >> 10U)));
      text.push_back(static_cast<char16_t>(0xDC00 + (character & 0x3FFU)));
    } else {
      text.push_back(static_cast<char16_t>(character));
    }
  }
  return text;
}

std::string utf8_of(std::u16string_view text) {
  std::string utf8;
  for (std::size_t index = 0; index < text.size(); ++index) {
    char32_t character = text[index];
    if (character >= 0xD800 && character < 0xDC00 && index + 1 < text.size() &&
        text[index + 1] >= 0xDC00 && text[index + 1] < 0xE000) {
      character = 0x10000 + ((character - 0xD800) << 10U) + (text[index + 1] - 0xDC00);
      ++index;
    } else if (character >= 0xD800 && character < 0xE000) {
      character = kReplacementCharacter;
    }
    append_utf8(utf8, character);
  }
  return utf8;
}

}  // namespace

struct LatinLetters::Loaded {
  using Open = decltype(&utrans_openU);
  using Transliterate = decltype(&utrans_transUChars);
  using Close = decltype(&utrans_close);

  void* library = nullptr;
  Close close = nullptr;
  Transliterate transliterate = nullptr;
  UTransliterator* transliterator = nullptr;

  Loaded() = default;
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;
  // The library stays loaded until the program ends: ICU keeps caches in its own globals,
  // which unloading it would strand.
  ~Loaded() {
    if (transliterator != nullptr) close(transliterator);
  }

  bool load(const std::string& file) {
    library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    auto* const open = reinterpret_cast<Open>(dlsym(library, ADDRESSBOOK_SYMBOL(utrans_openU)));
    transliterate =
        reinterpret_cast<Transliterate>(dlsym(library, ADDRESSBOOK_SYMBOL(utrans_transUChars)));
    close = reinterpret_cast<Close>(dlsym(library, ADDRESSBOOK_SYMBOL(utrans_close)));
    if (open == nullptr || transliterate == nullptr || close == nullptr) return false;
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    transliterator = open(kTransliteration.data(), static_cast<int32_t>(kTransliteration.size()),
                          UTRANS_FORWARD, nullptr, 0, &where, &status);
    return U_SUCCESS(status) && transliterator != nullptr;
  }
};

LatinLetters::LatinLetters() : library_(kLibrary) {}
LatinLetters::LatinLetters(std::string library) : library_(std::move(library)) {}
LatinLetters::~LatinLetters() = default;

std::optional<std::string> LatinLetters::latin(std::string_view utf8) {
  if (!tried_) {
    tried_ = true;
    auto loading = std::make_unique<Loaded>();
    if (loading->load(library_)) loaded_ = std::move(loading);
  }
  if (!loaded_) return std::nullopt;
  std::u16string text = utf16_of(utf8);
  // A transliteration may write more than it reads: the buffer grows until it fits.
  std::size_t capacity = text.size() * 4 + 16;
  for (int attempt = 0; attempt < 4; ++attempt, capacity *= 4) {
    std::u16string buffer = text;
    buffer.resize(capacity);
    auto length = static_cast<int32_t>(text.size());
    int32_t limit = length;
    UErrorCode status = U_ZERO_ERROR;
    loaded_->transliterate(loaded_->transliterator, buffer.data(), &length,
                           static_cast<int32_t>(capacity), 0, &limit, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) continue;
    if (U_FAILURE(status)) return std::nullopt;
    buffer.resize(static_cast<std::size_t>(length));
    return utf8_of(buffer);
  }
  return std::nullopt;
}

}  // namespace addressbook
