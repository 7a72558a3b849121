// Any bytes as a database file: at most 100 records, every field kept within one byte over
// its limit, and the same records however the bytes are cut into reads.
#include <cstdlib>
#include <string_view>
#include <vector>

#include "dbfile/record_format.h"
#include "fuzz/fuzz_input.h"

namespace {

using namespace addressbook;

void require(bool condition) {
  if (!condition) std::abort();
}

struct Fields {
  std::string name, address, phone;
  bool operator==(const Fields&) const = default;
};

// Feeds the bytes in pieces of the given sizes (cycled), as reads of a file would.
std::vector<Fields> scan(std::string_view bytes, const std::vector<std::size_t>& pieces) {
  RecordScanner scanner(kMaxEntries);
  std::vector<Fields> records;
  std::size_t piece = 0;
  const auto collect = [&] {
    while (auto record = scanner.take()) {
      records.push_back(Fields{std::string(record->name.view()),
                               std::string(record->address.view()),
                               std::string(record->phone.view())});
    }
  };
  while (!bytes.empty() && !scanner.done()) {
    const std::size_t size = std::min(bytes.size(), pieces[piece++ % pieces.size()]);
    std::string_view chunk = bytes.substr(0, size);
    bytes.remove_prefix(size);
    while (!chunk.empty() && !scanner.done()) {
      chunk.remove_prefix(scanner.feed(chunk));
      collect();
    }
  }
  scanner.finish();
  collect();
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first bytes choose how the rest is cut into reads.
  fuzzing::FuzzInput input(data, size);
  std::vector<std::size_t> pieces;
  for (int count = input.byte() % 4 + 1; count > 0; --count)
    pieces.push_back(input.byte() % 64 + 1);
  const std::size_t offset = std::min(size, pieces.size() + 1);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + offset, size - offset);

  const std::vector<Fields> whole = scan(bytes, {bytes.size() + 1});
  require(whole.size() <= kMaxEntries);
  for (const Fields& record : whole) {
    require(record.name.size() <= kNameLimit + 1);
    require(record.address.size() <= kAddressLimit + 1);
    require(record.phone.size() <= kPhoneTextLimit + 1);
    require(!record.name.empty() && !record.address.empty() && !record.phone.empty());
  }
  require(scan(bytes, pieces) == whole);
  return 0;
}
