#include "sync/removed_cards.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <vector>

#include "exchange/sha1.h"
#include "files/random_name.h"

namespace addressbook {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kCardMode = 0600;
constexpr std::string_view kRemovedSuffix = ".removed";
// A copy not yet finished: a name no kept card has.
constexpr std::string_view kUnfinishedPrefix = ".addressbook-removed-";
constexpr std::string_view kUnfinishedSuffix = ".tmp";
constexpr std::size_t kReadBytes = std::size_t{64} * 1024;
// "20261231T223000Z-": the time a card was removed, in UTC, before its name.
constexpr std::size_t kStampLength = 17;
constexpr int kNameAttempts = 16;

std::error_code last_error() {
  return {errno, std::generic_category()};
}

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

std::error_code write_all(int handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(handle, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      return count < 0 ? last_error() : std::make_error_code(std::errc::io_error);
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return {};
}

// Copies what from holds to to, and says its digest.
std::error_code copy_all(int from, int to, std::string& hash) {
  Sha1 digest;
  std::vector<char> chunk(kReadBytes);
  for (;;) {
    const ssize_t count = ::read(from, chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      return last_error();
    }
    if (count == 0) {
      break;
    }
    const std::string_view bytes(chunk.data(), static_cast<std::size_t>(count));
    digest.add(bytes);
    if (const std::error_code error = write_all(to, bytes)) {
      return error;
    }
  }
  hash = hex_of(digest.finish());
  return {};
}

}  // namespace

fs::path removed_cards_path(const fs::path& database) {
  return database.parent_path() /
         ("." + database.filename().string() + std::string(kRemovedSuffix));
}

std::optional<RemovedCards> RemovedCards::open(const fs::path& path, std::error_code& error) {
  if (::mkdir(path.c_str(), kFolderMode) != 0 && errno != EEXIST) {
    error = last_error();
    return std::nullopt;
  }
  UniqueFd handle(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
  struct stat facts {};
  if (!handle.is_open() || ::fstat(handle.get(), &facts) != 0) {
    error = last_error();
    return std::nullopt;
  }
  // Another user's folder of that name could read or hold back what is kept there.
  if (facts.st_uid != ::geteuid()) {
    error = std::make_error_code(std::errc::permission_denied);
    return std::nullopt;
  }
  if ((facts.st_mode & 07777) != kFolderMode && ::fchmod(handle.get(), kFolderMode) != 0) {
    error = last_error();
    return std::nullopt;
  }
  error.clear();
  return RemovedCards(std::move(handle));
}

std::error_code RemovedCards::take(const CardFolder& folder, const std::string& name,
                                   std::string_view hash, Clock::time_point now) const {
  UniqueFd card;
  if (const std::error_code error = folder.open_card(name, card)) {
    // Gone already: what the removal was for.
    return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
  }
  const std::string unfinished = random_name(kUnfinishedPrefix) + std::string(kUnfinishedSuffix);
  UniqueFd copy(::openat(handle_.get(), unfinished.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kCardMode));
  if (!copy.is_open()) {
    return last_error();
  }
  std::string copied_hash;
  std::error_code error = copy_all(card.get(), copy.get(), copied_hash);
  if (!error && copied_hash != hash) {
    error = std::make_error_code(std::errc::operation_canceled);
  }
  if (!error && ::fsync(copy.get()) != 0) {
    error = last_error();
  }
  if (const std::error_code closed = copy.close(); !error) {
    error = closed;
  }
  for (int attempt = 0; !error; ++attempt) {
    const std::string kept = kept_name(now, name, attempt);
    if (::renameat2(handle_.get(), unfinished.c_str(), handle_.get(), kept.c_str(),
                    RENAME_NOREPLACE) == 0) {
      break;
    }
    if (errno != EEXIST || attempt == kNameAttempts) {
      error = last_error();
    }
  }
  if (error) {
    ::unlinkat(handle_.get(), unfinished.c_str(), 0);
    return error;
  }
  if (::fsync(handle_.get()) != 0) {
    return last_error();
  }
  return folder.remove_unchanged(name, hash);
}

void RemovedCards::forget_old(Clock::time_point now) const {
  UniqueFd listing(::dup(handle_.get()));
  DIR* found = listing.is_open() ? ::fdopendir(listing.get()) : nullptr;
  if (found == nullptr) {
    return;
  }
  listing.release();  // the listing closes it
  ::rewinddir(found);
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(found)) {
    names.emplace_back(entry->d_name);
  }
  ::closedir(found);
  for (const std::string& name : names) {
    struct stat facts {};
    if (::fstatat(handle_.get(), name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(facts.st_mode) || facts.st_uid != ::geteuid()) {
      continue;
    }
    const std::optional<Clock::time_point> removed = time_of(name);
    const bool unfinished =
        name.starts_with(kUnfinishedPrefix) && name.ends_with(kUnfinishedSuffix);
    if (unfinished || (removed && now - *removed > kRemovedCardsKept)) {
      ::unlinkat(handle_.get(), name.c_str(), 0);
    }
  }
}

}  // namespace addressbook
