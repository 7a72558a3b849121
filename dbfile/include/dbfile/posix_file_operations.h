#pragma once

#include "dbfile/file_operations.h"

namespace addressbook {

// The save's steps on a POSIX file system.
class PosixFileOperations final : public FileOperations {
 public:
  std::error_code inspect(const std::filesystem::path& path, SaveTarget& target) override;
  std::error_code lock(const std::filesystem::path& folder, SaveLock& held) override;
  void unlock(SaveLock& held) override;
  void remove_leftovers(const std::filesystem::path& folder) override;
  std::error_code read(const SaveTarget& target, std::string& bytes) override;
  std::error_code open(const SaveTarget& target, OpenPurpose purpose, SaveFile& file) override;
  std::error_code write(SaveFile& file, std::uintmax_t offset, std::string_view bytes) override;
  std::error_code cut_back(SaveFile& file, std::uintmax_t length) override;
  std::error_code flush_to_disk(SaveFile& file) override;
  std::error_code close(SaveFile& file) override;
  std::error_code rename(const std::filesystem::path& from,
                         const std::filesystem::path& to) override;
  std::error_code remove(const std::filesystem::path& path) override;
};

// Removes the new files of dead saves beside a database, unless a save there is under way.
void remove_dead_saves(const std::filesystem::path& database);

}  // namespace addressbook
