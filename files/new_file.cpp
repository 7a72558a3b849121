/*
 * Puts new contents in place as a whole, and opens files and folders on terms checked against the
 * open descriptor. write_new_file and write_file_over share write_whole and differ only in whether
 * a taken name may be replaced; write_new_contents then runs open, fill, flush, close and rename
 * in that order and removes the new file when a step after open fails. The opening functions set
 * the caller's handle last, once their checks have passed. path_at takes apart what path_through
 * builds.
 */
#include "files/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>

namespace addressbook {

namespace {

std::error_code write_whole(FileOperations& files, const std::filesystem::path& path,
                            std::string_view bytes, bool may_replace) {
  NewFileStep failed_at = NewFileStep::make;
  // The target is called missing even where a file stands, so open copies no identity: written
  // over a file of mode 0644, the new one keeps the 0600 it was made with.
  return write_new_contents(
      files, SaveTarget{path, SaveTarget::Kind::missing}, may_replace,
      [&](SaveFile& file) { return files.write(file, 0, bytes); }, failed_at);
}

}  // namespace

std::error_code write_new_contents(FileOperations& files, const SaveTarget& target,
                                   bool may_replace, const FillNewFile& fill,
                                   NewFileStep& failed_at) {
  SaveFile file;
  failed_at = NewFileStep::make;
  if (const std::error_code error = files.open(target, OpenPurpose::replacement, file)) {
    return error;
  }
  // Flushing and closing count as filling too: their errors are reported under this step.
  failed_at = NewFileStep::fill;
  std::error_code error = fill(file);
  if (!error) {
    // Must come before the rename, or a crash could leave the final name on contents that never
    // reached the disk.
    error = files.flush_to_disk(file);
  }
  // The handle goes whatever happened before.
  if (const std::error_code closed = files.close(file); !error) {
    error = closed;
  }
  if (!error) {
    failed_at = NewFileStep::rename;
    error = files.rename(file.path, target.path, may_replace);
  }
  if (error) {
    // The result is dropped so that the caller gets the error that stopped the save.
    files.remove(file.path);
  }
  return error;
}

std::error_code write_new_file(FileOperations& files, const std::filesystem::path& path,
                               std::string_view bytes) {
  return write_whole(files, path, bytes, false);
}

std::error_code write_file_over(FileOperations& files, const std::filesystem::path& path,
                                std::string_view bytes) {
  return write_whole(files, path, bytes, true);
}

std::error_code open_of_kind(const std::filesystem::path& path, int flags, mode_t kind,
                             UniqueFd& handle, struct stat& facts) {
  const PathAt at = path_at(path);
  UniqueFd opened(::openat(at.folder, at.name, flags | O_CLOEXEC | O_NOCTTY));
  if (!opened.is_open() || ::fstat(opened.get(), &facts) != 0) {
    return {errno, std::generic_category()};
  }
  if ((facts.st_mode & S_IFMT) != kind) {
    return std::make_error_code(std::errc::invalid_argument);
  }
  handle = std::move(opened);
  return {};
}

std::error_code open_to_read(const std::filesystem::path& path, std::uintmax_t most,
                             UniqueFd& handle, std::uintmax_t& length, bool follows_links) {
  UniqueFd opened;
  struct stat facts {};
  // With O_NONBLOCK a pipe opens at once and is then turned down by its kind; with O_NOFOLLOW a
  // link fails with ELOOP.
  if (const std::error_code error = open_of_kind(
          path, O_RDONLY | O_NONBLOCK | (follows_links ? 0 : O_NOFOLLOW), S_IFREG, opened, facts)) {
    return error;
  }
  // A negative size would become a huge number when made unsigned.
  const auto claimed = static_cast<std::uintmax_t>(std::max<off_t>(facts.st_size, 0));
  if (claimed > most) {
    return std::make_error_code(std::errc::file_too_large);
  }
  handle = std::move(opened);
  length = claimed;
  return {};
}

std::error_code check_writable(const SaveTarget& target) {
  const std::filesystem::path where =
      target.kind == SaveTarget::Kind::missing ? folder_of(target.path) : target.path;
  // AT_EACCESS asks about the effective user, whose rights count when a file is opened, not the
  // real one.
  if (::faccessat(AT_FDCWD, where.c_str(), W_OK, AT_EACCESS) != 0) {
    return {errno, std::generic_category()};
  }
  return {};
}

std::error_code open_own_folder(const std::filesystem::path& path, UniqueFd& handle) {
  UniqueFd opened(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
  struct stat facts {};
  if (!opened.is_open() || ::fstat(opened.get(), &facts) != 0) {
    return {errno, std::generic_category()};
  }
  // Mode 0755 passes, 0775 does not.
  if (facts.st_uid != ::geteuid() || (facts.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return std::make_error_code(std::errc::operation_not_permitted);
  }
  handle = std::move(opened);
  return {};
}

std::error_code make_folder_private(const UniqueFd& handle) {
  if (::fchmod(handle.get(), S_IRWXU) != 0) {
    return {errno, std::generic_category()};
  }
  return {};
}

std::filesystem::path path_through(const UniqueFd& handle, const std::filesystem::path& path) {
  std::filesystem::path through = "/proc/self/fd/" + std::to_string(handle.get());
  struct stat opened {};
  struct stat named {};
  // Device and inode together show that the /proc path really reaches the open folder.
  if (::fstat(handle.get(), &opened) == 0 && ::stat(through.c_str(), &named) == 0 &&
      opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
    return through;
  }
  return path;
}

PathAt path_at(const std::filesystem::path& path) {
  constexpr std::string_view kThrough = "/proc/self/fd/";
  const std::string_view text = path.native();
  const PathAt whole{AT_FDCWD, path.c_str()};
  // A number with a leading 0 stays whole: 07 would parse as 7, though /proc has no such entry.
  if (!text.starts_with(kThrough) || text.size() == kThrough.size() ||
      text[kThrough.size()] == '0') {
    return whole;
  }
  const char* const last = text.data() + text.size();
  int handle = -1;
  const auto [end, error] = std::from_chars(text.data() + kThrough.size(), last, handle);
  if (error != std::errc() || handle < 0 || end == last || *end != '/') {
    return whole;
  }
  const std::string_view name(end + 1, static_cast<std::size_t>(last - end - 1));
  // "/proc/self/fd/7/a" gives 7 and "a"; "/proc/self/fd/7/a/b" stays whole.
  if (name.empty() || name.find('/') != std::string_view::npos) {
    return whole;
  }
  // The name is the tail of path's own string, so it ends in the zero openat needs.
  return {handle, name.data()};
}

}  // namespace addressbook
