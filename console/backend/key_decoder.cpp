#include "console/backend/key_decoder.h"

#include <cstdint>

namespace addressbook {

namespace {

using Codes = std::vector<std::uint8_t>;

// Below this many keys, inserting a range costs more than pushing each key.
constexpr std::size_t kShortRun = 32;

// The parser's pieces as the PC's codes, into the queue.
class CodesSink final : public KeySequenceSink {
 public:
  CodesSink(const std::vector<ListedKey>& listed, KeyQueue& keys) : listed_(listed), keys_(keys) {}

  void text(std::string_view printable) override {
    // Printable ASCII is its own code. A short run goes in key by key; a long one, a paste,
    // a block at a time behind its first key, which goes in alone: a range inserted into an
    // empty deque goes in at its front, and a queue emptied after every key would then take a
    // new block every few hundred keys.
    if (printable.size() < kShortRun) {
      for (const char byte : printable) keys_.push_back(static_cast<unsigned char>(byte));
      return;
    }
    keys_.push_back(static_cast<unsigned char>(printable.front()));
    keys_.insert(keys_.end(), printable.begin() + 1, printable.end());
  }
  void character(char32_t character, Modifiers modifiers) override {
    emit(codes_for_character(character, modifiers));
  }
  void sequence(SequenceKind kind, std::string_view bytes, Modifiers modifiers) override {
    if (kind == SequenceKind::escape_pair) {
      // A terminal type whose keys are Escape and one byte (the vt52's cursor keys) means
      // them before Alt with that byte.
      if (const auto listed = listed_key_of(listed_, bytes, modifiers)) {
        emit(codes_for_key(*listed));
        return;
      }
    }
    const auto key = key_of_sequence(kind, bytes, modifiers);
    Codes codes = key ? codes_for_key(*key) : Codes{};
    // What the terminal description lists counts where the common forms give no code.
    if (codes.empty() && kind != SequenceKind::escape_pair) {
      if (const auto listed = listed_key_of(listed_, bytes, modifiers)) {
        codes = codes_for_key(*listed);
      }
    }
    emit(codes);
  }
  void broken() override { keys_.push_back(kKeyWithoutCode); }

 private:
  void emit(const Codes& codes) {
    if (codes.empty()) {
      keys_.push_back(kKeyWithoutCode);
      return;
    }
    keys_.insert(keys_.end(), codes.begin(), codes.end());
  }

  const std::vector<ListedKey>& listed_;
  KeyQueue& keys_;
};

}  // namespace

void KeyDecoder::feed(std::string_view bytes, Milliseconds now, KeyQueue& keys) {
  CodesSink sink(listed_, keys);
  parser_.feed(bytes, now, sink);
}

void KeyDecoder::expire(KeyQueue& keys) {
  CodesSink sink(listed_, keys);
  parser_.expire(sink);
}

}  // namespace addressbook
