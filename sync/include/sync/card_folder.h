#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "exchange/contact.h"
#include "exchange/sha1.h"
#include "files/unique_fd.h"

namespace addressbook {

// The longest file name a folder holds.
inline constexpr std::size_t kMaxCardFileName = 255;

// Whether a name is one of a card file: it ends in ".vcf", as the folders that vdirsyncer and
// khard keep have it, and names a file of the folder itself.
bool is_card_file_name(std::string_view name);

// What one card file holds.
struct CardFile {
  std::string hash;                // the SHA-1 of its bytes, in hex
  std::optional<Contact> contact;  // its one card; nothing when it holds none, several, or no
                                   // vCard at all
  std::string problem;             // then what is wrong, for a report
};

// A folder of card files, one card a file, kept open while a sync works on it, so every step
// acts on the same folder whatever happens to its path meanwhile.
class CardFolder {
 public:
  // The folder at path; nothing, with the reason, when it cannot be opened.
  static std::optional<CardFolder> open(const std::filesystem::path& path, std::error_code& error);
  // Makes the folder at path and any of its parents that are missing, each only for the user
  // (0700).
  static std::error_code make(const std::filesystem::path& path);

  CardFolder(CardFolder&& other) noexcept = default;
  CardFolder& operator=(CardFolder&&) = delete;
  CardFolder(const CardFolder&) = delete;
  CardFolder& operator=(const CardFolder&) = delete;
  ~CardFolder() = default;

  // The names of its card files, sorted: regular files, or links to them, with card file names.
  std::error_code card_names(std::vector<std::string>& names) const;
  // The card file of that name open for reading: a regular file, or invalid_argument.
  std::error_code open_card(const std::string& name, UniqueFd& handle) const;
  // The card file of that name, read whole for its digest; its contacts as vCard text, read
  // in bounded memory.
  std::error_code read(const std::string& name, CardFile& card) const;
  // A new card file of that name with bytes, written under a name no reader lists, flushed to
  // the disk and then given its name, so a reader never sees part of it; only the user may read
  // it (0600). file_exists when the name is taken.
  std::error_code write_new(const std::string& name, std::string_view bytes) const;
  // Removes the card file of that name if its digest is still hash; operation_canceled when
  // it changed since.
  std::error_code remove_unchanged(const std::string& name, std::string_view hash) const;
  // Until the names given and removed are on the disk.
  std::error_code flush() const;
  // Removes what writes cut off by a kill left: the user's own files of unfinished cards.
  void remove_unfinished() const;

 private:
  explicit CardFolder(UniqueFd handle) : handle_(std::move(handle)) {}
  UniqueFd handle_;
};

}  // namespace addressbook
