/*
 * Carries out the steps of a save with POSIX system calls and mostly hands the system's own error
 * back as an error_code. inspect follows links and describes what a path leads to; open turns that
 * description into a SaveFile, which write, flush_to_disk and close work on before rename gives it
 * its name. The caller keeps that order.
 */
#pragma once

#include <vector>

#include "files/file_operations.h"
#include "files/save_lock.h"

namespace addressbook {

// The save's steps on a POSIX file system.
class PosixFileOperations final : public FileOperations {
 public:
  // The user's own locks live in the first of lock_places_of_this_user that can hold them.
  PosixFileOperations();
  explicit PosixFileOperations(std::vector<LockPlace> lock_places);

  std::error_code inspect(const std::filesystem::path& path, SaveTarget& target) override;
  std::error_code lock(const SaveTarget& target, SaveLock& held) override;
  void remove_leftovers(const std::filesystem::path& folder) override;
  using FileOperations::read;
  std::error_code read(const SaveTarget& target, std::uintmax_t most,
                       const ReadPiece& piece) override;
  std::error_code read_own(const std::filesystem::path& path, std::uintmax_t most,
                           const ReadPiece& piece) override;
  std::error_code list(const std::filesystem::path& folder,
                       std::vector<std::string>& names) override;
  std::error_code open(const SaveTarget& target, OpenPurpose purpose, SaveFile& file) override;
  std::error_code read_last_byte(SaveFile& file, char& byte) override;
  std::error_code write(SaveFile& file, std::uintmax_t offset, std::string_view bytes) override;
  std::error_code cut_back(SaveFile& file, std::uintmax_t length) override;
  std::error_code flush_to_disk(SaveFile& file) override;
  // For a new file this closes the writing handle alone: the second handle taken in open keeps the
  // lock, so another save's remove_leftovers does not take the file for dead before it is renamed.
  std::error_code close(SaveFile& file) override;
  std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to,
                         bool may_replace) override;
  std::error_code remove(const std::filesystem::path& path) override;
  std::error_code make_folder(const std::filesystem::path& path) override;
  void flush_folder(const std::filesystem::path& folder) override;

 private:
  std::vector<LockPlace> lock_places_;
};

}  // namespace addressbook
