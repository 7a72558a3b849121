#include "sync/card_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "exchange/vcard_reader.h"
#include "sync/card_entry.h"

namespace addressbook {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCardExtension = ".vcf";
// Files of cards not yet finished: a name no reader of card files lists.
constexpr std::string_view kUnfinishedPrefix = ".addressbook-sync-";
constexpr std::string_view kUnfinishedSuffix = ".tmp";
constexpr mode_t kCardMode = 0600;
constexpr mode_t kFolderMode = 0700;
constexpr std::size_t kReadBytes = std::size_t{64} * 1024;
// New names are random, so a clash is rare and a few tries always suffice.
constexpr int kNameAttempts = 16;

std::error_code last_error() {
  return {errno, std::generic_category()};
}

std::string unfinished_name() {
  return std::string(kUnfinishedPrefix) + random_uid() + std::string(kUnfinishedSuffix);
}

// The names in the folder that handle is open on, through a handle of their own.
std::error_code names_in(int handle, std::vector<std::string>& names) {
  UniqueFd listing(::dup(handle));
  DIR* folder = listing.is_open() ? ::fdopendir(listing.get()) : nullptr;
  if (folder == nullptr) {
    return last_error();
  }
  listing.release();  // the listing closes it
  // The copy shares the position of every earlier listing: start from the top.
  ::rewinddir(folder);
  errno = 0;
  while (const dirent* entry = ::readdir(folder)) {
    names.emplace_back(entry->d_name);
  }
  const std::error_code error = errno != 0 ? last_error() : std::error_code();
  ::closedir(folder);
  return error;
}

std::error_code write_all(int handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(handle, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      return last_error();
    }
    if (count == 0) {
      return std::make_error_code(std::errc::io_error);
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return {};
}

// Gives from the name to within the folder, unless to is taken.
std::error_code rename_unless_taken(int handle, const std::string& from, const std::string& to) {
  if (::renameat2(handle, from.c_str(), handle, to.c_str(), RENAME_NOREPLACE) == 0) {
    return {};
  }
  if (errno != EINVAL && errno != ENOSYS) {
    return last_error();
  }
  // A file system that cannot rename without replacing: taken is checked first.
  struct stat facts {};
  if (::fstatat(handle, to.c_str(), &facts, AT_SYMLINK_NOFOLLOW) == 0) {
    return std::make_error_code(std::errc::file_exists);
  }
  if (::renameat(handle, from.c_str(), handle, to.c_str()) != 0) {
    return last_error();
  }
  return {};
}

// Reads the contacts of a card file as they come, keeping the first and counting the rest.
class CardReading {
 public:
  void feed(std::string_view bytes) {
    hash_.add(bytes);
    if (good_) {
      good_ = reader_.feed(bytes);
      take();
    }
  }
  void finish(CardFile& card) {
    if (good_) {
      good_ = reader_.finish();
      take();
    }
    card.hash = hex_of(hash_.finish());
    card.contact.reset();
    card.problem.clear();
    if (!good_) {
      const ReadFailure& failure = *reader_.failure();
      card.problem = "line " + std::to_string(failure.line) + ": " + failure.message;
    } else if (count_ == 0) {
      card.problem = "holds no card";
    } else if (count_ > 1) {
      card.problem = "holds " + std::to_string(count_) + " cards, where a card file holds one";
    } else {
      card.contact = std::move(first_);
    }
  }

 private:
  void take() {
    while (std::optional<Contact> contact = reader_.take()) {
      if (count_++ == 0) {
        first_ = std::move(*contact);
      }
    }
  }

  Sha1 hash_;
  VcardReader reader_;
  bool good_ = true;
  std::size_t count_ = 0;
  Contact first_;
};

}  // namespace

bool is_card_file_name(std::string_view name) {
  return name.size() <= kMaxCardFileName && name.ends_with(kCardExtension) &&
         name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::optional<CardFolder> CardFolder::open(const fs::path& path, std::error_code& error) {
  UniqueFd handle(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!handle.is_open()) {
    error = last_error();
    return std::nullopt;
  }
  error.clear();
  return CardFolder(std::move(handle));
}

std::error_code CardFolder::make(const fs::path& path) {
  fs::path made;
  for (const fs::path& part : path) {
    made /= part;
    if (::mkdir(made.c_str(), kFolderMode) == 0 || errno == EEXIST) {
      continue;
    }
    return last_error();
  }
  struct stat facts {};
  if (::stat(path.c_str(), &facts) != 0) {
    return last_error();
  }
  return S_ISDIR(facts.st_mode) ? std::error_code()
                                : std::make_error_code(std::errc::not_a_directory);
}

std::error_code CardFolder::card_names(std::vector<std::string>& names) const {
  std::vector<std::string> all;
  if (const std::error_code error = names_in(handle_.get(), all)) {
    return error;
  }
  names.clear();
  for (std::string& name : all) {
    struct stat facts {};
    if (is_card_file_name(name) && ::fstatat(handle_.get(), name.c_str(), &facts, 0) == 0 &&
        S_ISREG(facts.st_mode)) {
      names.push_back(std::move(name));
    }
  }
  std::sort(names.begin(), names.end());
  return {};
}

std::error_code CardFolder::open_card(const std::string& name, UniqueFd& handle) const {
  // A pipe given a card's name must not hang the sync.
  handle.reset(::openat(handle_.get(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!handle.is_open()) {
    return last_error();
  }
  struct stat facts {};
  if (::fstat(handle.get(), &facts) != 0) {
    return last_error();
  }
  return S_ISREG(facts.st_mode) ? std::error_code()
                                : std::make_error_code(std::errc::invalid_argument);
}

std::error_code CardFolder::read(const std::string& name, CardFile& card) const {
  UniqueFd handle;
  std::error_code error = open_card(name, handle);
  CardReading reading;
  std::vector<char> chunk(kReadBytes);
  while (!error) {
    const ssize_t count = ::read(handle.get(), chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      error = last_error();
    } else if (count == 0) {
      break;
    } else {
      reading.feed(std::string_view(chunk.data(), static_cast<std::size_t>(count)));
    }
  }
  if (!error) {
    reading.finish(card);
  }
  return error;
}

std::error_code CardFolder::write_new(const std::string& name, std::string_view bytes) const {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string unfinished = unfinished_name();
    UniqueFd handle(::openat(handle_.get(), unfinished.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kCardMode));
    if (!handle.is_open()) {
      if (errno == EEXIST) {
        continue;
      }
      return last_error();
    }
    std::error_code error = write_all(handle.get(), bytes);
    if (!error && ::fsync(handle.get()) != 0) {
      error = last_error();
    }
    if (const std::error_code closed = handle.close(); !error) {
      error = closed;
    }
    if (!error) {
      error = rename_unless_taken(handle_.get(), unfinished, name);
    }
    if (error) {
      ::unlinkat(handle_.get(), unfinished.c_str(), 0);
    }
    return error;
  }
  return std::make_error_code(std::errc::file_exists);
}

std::error_code CardFolder::remove_unchanged(const std::string& name, std::string_view hash) const {
  CardFile card;
  if (const std::error_code error = read(name, card)) {
    // Gone already: what the removal was for.
    return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
  }
  if (card.hash != hash) {
    return std::make_error_code(std::errc::operation_canceled);
  }
  if (::unlinkat(handle_.get(), name.c_str(), 0) != 0 && errno != ENOENT) {
    return last_error();
  }
  return {};
}

std::error_code CardFolder::flush() const {
  if (::fsync(handle_.get()) != 0) {
    return last_error();
  }
  return {};
}

void CardFolder::remove_unfinished() const {
  std::vector<std::string> names;
  if (names_in(handle_.get(), names)) {
    return;
  }
  for (const std::string& name : names) {
    struct stat facts {};
    // Only the user's own: another user's sync may be under way.
    if (name.starts_with(kUnfinishedPrefix) && name.ends_with(kUnfinishedSuffix) &&
        ::fstatat(handle_.get(), name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(facts.st_mode) && facts.st_uid == ::geteuid()) {
      ::unlinkat(handle_.get(), name.c_str(), 0);
    }
  }
}

}  // namespace addressbook
