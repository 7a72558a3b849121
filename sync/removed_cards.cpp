#include "sync/removed_cards.h"

#include <unistd.h>

#include <array>
#include <ctime>
#include <vector>

#include "exchange/sha1.h"
#include "files/new_file.h"

namespace addressbook {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

constexpr std::string_view kRemovedSuffix = ".removed";
// "20261231T223000Z-": the time a card was removed, in UTC, before its name.
constexpr std::size_t kStampLength = 17;
constexpr int kNameAttempts = 16;

std::string stamp_of(Clock::time_point when) {
  const std::time_t seconds = Clock::to_time_t(when);
  std::tm parts{};
  ::gmtime_r(&seconds, &parts);
  std::array<char, kStampLength + 1> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ-", &parts);
  return {text.data(), length};
}

// The time a kept card's name tells; nothing for a name that tells none.
std::optional<Clock::time_point> time_of(const std::string& name) {
  std::tm parts{};
  if (name.size() <= kStampLength ||
      ::strptime(name.c_str(), "%Y%m%dT%H%M%SZ-", &parts) != name.c_str() + kStampLength) {
    return std::nullopt;
  }
  return Clock::from_time_t(::timegm(&parts));
}

// The name a card removed at a time is kept under, within the longest name a folder holds.
std::string kept_name(Clock::time_point when, const std::string& name, int attempt) {
  std::string kept = stamp_of(when);
  if (attempt > 0) {
    kept += std::to_string(attempt) + "-";  // a card of that name removed in the same second
  }
  const std::size_t room = kMaxCardFileName - kept.size();
  return kept + (name.size() > room ? name.substr(name.size() - room) : name);
}

}  // namespace

fs::path removed_cards_path(const fs::path& database) {
  return database.parent_path() /
         ("." + database.filename().string() + std::string(kRemovedSuffix));
}

std::optional<RemovedCards> RemovedCards::open(FileOperations& files, const fs::path& path,
                                               std::error_code& error) {
  error = files.make_folder(path);
  UniqueFd handle;
  if (!error) {
    // Another user's folder of that name could read or hold back what is kept there.
    error = open_own_folder(path, handle);
  }
  if (!error) {
    error = make_folder_private(handle);
  }
  if (error) {
    return std::nullopt;
  }
  fs::path through = path_through(handle, path);
  return RemovedCards(files, std::move(handle), std::move(through));
}

std::error_code RemovedCards::keep(const std::string& name, std::string_view bytes,
                                   Clock::time_point now) const {
  std::error_code error;
  for (int attempt = 0; attempt <= kNameAttempts; ++attempt) {
    error = write_new_file(files_, path_ / kept_name(now, name, attempt), bytes);
    if (error != std::errc::file_exists) {
      break;
    }
  }
  if (error) {
    return error;
  }
  files_.flush_folder(path_);
  return {};
}

std::error_code RemovedCards::copy(const CardFolder& folder, const std::string& name,
                                   std::string_view hash, Clock::time_point now) const {
  std::string bytes;
  if (const std::error_code error = folder.read_whole(name, bytes)) {
    return error;
  }
  if (hex_of(sha1(bytes)) != hash) {
    return std::make_error_code(std::errc::operation_canceled);
  }
  return keep(name, bytes, now);
}

std::error_code RemovedCards::take(const CardFolder& folder, const std::string& name,
                                   std::string_view hash, Clock::time_point now) const {
  if (const std::error_code error = copy(folder, name, hash, now)) {
    // Gone already: what the removal was for.
    return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
  }
  return folder.remove_unchanged(name, hash);
}

void RemovedCards::forget_old(Clock::time_point now) const {
  files_.remove_leftovers(path_);
  std::vector<std::string> names;
  if (files_.list(path_, names)) {
    return;
  }
  for (const std::string& name : names) {
    // Only what a sync of the user's kept there.
    SaveTarget target;
    if (files_.inspect(path_ / name, target) || target.linked ||
        target.kind != SaveTarget::Kind::regular_file || target.owner != ::geteuid()) {
      continue;
    }
    const std::optional<Clock::time_point> removed = time_of(name);
    if (removed && now - *removed > kRemovedCardsKept) {
      files_.remove(path_ / name);
    }
  }
}

}  // namespace addressbook
