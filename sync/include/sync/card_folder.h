#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "exchange/contact.h"
#include "exchange/sha1.h"
#include "files/file_operations.h"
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

// A file with a card file's name that is not read as one, and why.
struct SkippedCard {
  std::string name;
  std::string why;  // "is a symbolic link, not a card file"
};

// A folder of card files, one card a file, kept open while a sync works on it, so every step
// acts on the same folder whatever happens to its path meanwhile.
class CardFolder {
 public:
  // The folder at path; nothing, with the reason, when it cannot be opened, and
  // operation_not_permitted when another user owns it or others may write it: such a user
  // could put cards there that the sync takes for the user's. Every step on it goes through
  // files.
  static std::optional<CardFolder> open(FileOperations& files, const std::filesystem::path& path,
                                        std::error_code& error);
  // Makes the folder at path and any of its parents that are missing, each only for the user
  // (0700).
  static std::error_code make(FileOperations& files, const std::filesystem::path& path);

  CardFolder(CardFolder&& other) noexcept = default;
  CardFolder& operator=(CardFolder&&) = delete;
  CardFolder(const CardFolder&) = delete;
  CardFolder& operator=(const CardFolder&) = delete;
  ~CardFolder() = default;

  // The names of its card files, sorted: regular files with card file names. Links and files
  // of other kinds with such names are skipped, each with why.
  std::error_code card_names(std::vector<std::string>& names,
                             std::vector<SkippedCard>& skipped) const;
  // The bytes of the card file of that name, all of them: a regular file reached through no
  // link, file_too_large beyond kMostCardBytes before it is read.
  std::error_code read_whole(const std::string& name, std::string& bytes) const;
  // The card file of that name, read whole for its digest; its contacts as vCard text, read
  // in bounded memory. file_too_large for a file beyond kMostCardBytes, before it is read.
  std::error_code read(const std::string& name, CardFile& card) const;
  // A new card file of that name with bytes, written as write_new_file writes one: whole or not
  // at all, only for the user (0600), file_exists when the name is taken. Its unfinished file
  // is locked until it has its name, so another sync in the folder never takes it for dead.
  std::error_code write_new(const std::string& name, std::string_view bytes) const;
  // Rewrites the card file of that name with what patch makes of its bytes, if its digest is
  // still hash: the new bytes are written as write_new writes them and then take the name in
  // one step, so a reader sees the old card or the new one, whole. operation_canceled when the
  // card changed since, invalid_argument when patch makes nothing of it; the card is then as
  // it was. written_hash is the new card's digest.
  std::error_code replace_unchanged(
      const std::string& name, std::string_view hash,
      const std::function<std::optional<std::string>(std::string_view)>& patch,
      std::string& written_hash) const;
  // Removes the card file of that name if its digest is still hash; operation_canceled when
  // it changed since.
  std::error_code remove_unchanged(const std::string& name, std::string_view hash) const;
  // Until the names given and removed are on the disk, as far as the folder can be flushed.
  void flush() const;
  // Removes what writes cut off by a kill left: the user's own files of unfinished cards that
  // no sync still writes.
  void remove_unfinished() const;

 private:
  CardFolder(FileOperations& files, UniqueFd handle, std::filesystem::path path)
      : files_(files), handle_(std::move(handle)), path_(std::move(path)) {}

  FileOperations& files_;
  UniqueFd handle_;             // keeps the folder that path_ leads to
  std::filesystem::path path_;  // through handle_ where the system allows
};

}  // namespace addressbook
