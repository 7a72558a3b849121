// Loaded before the program (LD_PRELOAD), this refuses one allocation with std::bad_alloc,
// as memory running out would: the first one made once the file named by
// ADDRESSBOOK_REFUSE_ONCE exists. Everything else is allocated as usual.
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace {

bool refuse_now() {
  static bool refused = false;
  static const char* const armed_by = std::getenv("ADDRESSBOOK_REFUSE_ONCE");
  if (refused || armed_by == nullptr || ::access(armed_by, F_OK) != 0) return false;
  refused = true;
  return true;
}

}  // namespace

void* operator new(std::size_t size) {
  if (refuse_now()) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
  std::free(memory);
}

void operator delete(void* memory, std::size_t /*size*/) noexcept {
  std::free(memory);
}
