// Any bytes as the state file of a sync.
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "model/entry_table.h"
#include "sync/card_folder.h"
#include "sync/sync_state.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

// A state read from any bytes holds only what a book and a folder can hold, and reads back
// the same once written; a refusal names a line of the bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace addressbook;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const StateRead read = parse_sync_state(bytes);
  if (!read.state) {
    require(read.line >= 1 && !read.problem.empty());
    std::size_t lines = 1;
    for (const char byte : bytes) lines += byte == '\n' ? 1 : 0;
    require(read.line <= lines + 1);
    return 0;
  }
  const SyncState& state = *read.state;
  require(state.records.size() <= static_cast<std::size_t>(kMaxEntries));
  std::set<std::string> files;
  for (const SyncedRecord& synced : state.records) {
    require(!synced.record.name.empty() && synced.record.name.size() <= kNameLimit);
    require(!synced.record.address.empty() && synced.record.address.size() <= kAddressLimit);
    require(is_card_file_name(synced.file) && files.insert(synced.file).second);
    require(synced.card_hash.size() == 40);
    require(synced.unread_hash.empty() || synced.unread_hash.size() == 40);
  }
  for (const OutsideCard& card : state.outside) {
    require(is_card_file_name(card.file) && files.insert(card.file).second);
  }
  std::set<std::string> skipped;
  for (const SkippedFile& file : state.skipped) {
    require(is_card_file_name(file.file) && skipped.insert(file.file).second && !file.why.empty());
  }
  const std::string written = format_sync_state(state);
  for (const char byte : written) {
    require(byte == '\n' || (byte >= ' ' && byte <= '~'));
  }
  const StateRead again = parse_sync_state(written);
  // The state before a first sync has no folder and is written only once it has one.
  if (!bytes.empty()) {
    require(again.state && *again.state == state);
  }
  return 0;
}
