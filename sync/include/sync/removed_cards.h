#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "files/file_operations.h"
#include "files/unique_fd.h"
#include "sync/card_folder.h"

namespace addressbook {

// How long a card the sync removed is kept for the user to bring back.
inline constexpr std::chrono::hours kRemovedCardsKept{24 * 30};

// Where the cards a sync of the database at path removes are kept: ".NAME.removed" beside it,
// beside its state.
std::filesystem::path removed_cards_path(const std::filesystem::path& database);

// The folder of what a sync removed or changed, only for the user (0700): cards it removed,
// cards as they were before it changed them, and records it removed from the book. Each file
// in it is named by the time and its own name, "20261231T223000Z-NAME.vcf", and stays there for
// kRemovedCardsKept.
class RemovedCards {
 public:
  // Opens the folder at path, made first when missing; it must be the user's own and writable
  // by no one else, and is made only for the user whatever it was. Nothing, with the reason,
  // when it cannot be. Every step on it goes through files.
  static std::optional<RemovedCards> open(FileOperations& files, const std::filesystem::path& path,
                                          std::error_code& error);

  RemovedCards(RemovedCards&& other) noexcept = default;
  RemovedCards& operator=(RemovedCards&&) = delete;
  RemovedCards(const RemovedCards&) = delete;
  RemovedCards& operator=(const RemovedCards&) = delete;
  ~RemovedCards() = default;

  // Keeps bytes under name, flushed to the disk.
  std::error_code keep(const std::string& name, std::string_view bytes,
                       std::chrono::system_clock::time_point now) const;
  // Keeps a copy of the card file name of folder, if its digest is still hash; otherwise
  // operation_canceled, and nothing is kept.
  std::error_code copy(const CardFolder& folder, const std::string& name, std::string_view hash,
                       std::chrono::system_clock::time_point now) const;
  // Moves the card file name out of folder into this one, if its digest is still hash: a copy
  // is kept here, flushed to the disk, before the card leaves the folder. operation_canceled
  // when the card changed since (then it stays where it is); a card already gone is no error.
  std::error_code take(const CardFolder& folder, const std::string& name, std::string_view hash,
                       std::chrono::system_clock::time_point now) const;
  // Removes the cards kept longer than kRemovedCardsKept, and the unfinished copies of syncs
  // that a kill cut off.
  void forget_old(std::chrono::system_clock::time_point now) const;

 private:
  RemovedCards(FileOperations& files, UniqueFd handle, std::filesystem::path path)
      : files_(files), handle_(std::move(handle)), path_(std::move(path)) {}
  FileOperations& files_;
  UniqueFd handle_;
  std::filesystem::path path_;  // leads to the folder open at handle_
};

}  // namespace addressbook
