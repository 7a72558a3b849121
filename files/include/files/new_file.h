#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>

#include "files/file_operations.h"

namespace addressbook {

// The step of write_new_contents that failed.
enum class NewFileStep { make, fill, rename };

// Writes a new file's contents from its start.
using FillNewFile = std::function<std::error_code(SaveFile&)>;

// A new file made beside target.path (OpenPurpose::replacement: it gets an existing target's
// identity), filled by fill, flushed to the disk and renamed to target.path, over a file there
// only when may_replace (else file_exists). Unless it succeeds, the new file is removed and
// failed_at tells which step failed. The folder is not flushed.
std::error_code write_new_contents(FileOperations& files, const SaveTarget& target,
                                   bool may_replace, const FillNewFile& fill,
                                   NewFileStep& failed_at);

// A new file at path holding bytes, all or nothing: written under a name no reader lists,
// flushed to the disk, then given its name unless that is taken (file_exists), so a reader
// never sees part of it and nothing is written over. Only the user may open it (0600). Unless
// it succeeds, nothing is left behind. The folder is not flushed: a caller that writes several
// flushes it once.
std::error_code write_new_file(FileOperations& files, const std::filesystem::path& path,
                               std::string_view bytes);

// The same, but in the place of the file at path, which a reader sees whole, as it was or as
// it becomes.
std::error_code write_file_over(FileOperations& files, const std::filesystem::path& path,
                                std::string_view bytes);

// The file at path opened with flags (O_CLOEXEC and O_NOCTTY added), when it is of kind
// (S_IFREG, S_IFCHR): invalid_argument for a file of another kind. facts are the system's of
// the file opened, which is the one then read or written, whatever the path names by now.
// Unless it succeeds, handle stays closed.
std::error_code open_of_kind(const std::filesystem::path& path, int flags, mode_t kind,
                             UniqueFd& handle, struct stat& facts);

// The regular file at path open for reading, without waiting on a pipe, and reached through no
// link at its last step unless follows_links: invalid_argument for a file of another kind,
// file_too_large for one longer than most, before any of it is read. length: how long it was
// when opened, a claim that bounds what is read, never a size to make room for.
std::error_code open_to_read(const std::filesystem::path& path, std::uintmax_t most,
                             UniqueFd& handle, std::uintmax_t& length, bool follows_links = false);

// Whether the user may write the file at target, or make it in its folder where it is missing:
// the system's reason when not.
std::error_code check_writable(const SaveTarget& target);

// The folder at path, open, when it is the user's own and nobody else may write it: another
// user could otherwise put there what the program takes for the user's. operation_not_permitted
// when it is not; the system's reason when it cannot be opened. handle then stays closed.
std::error_code open_own_folder(const std::filesystem::path& path, UniqueFd& handle);

// Makes the folder open at handle the user's alone (0700), whatever it let others do.
std::error_code make_folder_private(const UniqueFd& handle);

// A path that leads to the folder open at handle whatever happens to the folder's own path
// meanwhile; the path itself where the system offers no such way.
std::filesystem::path path_through(const UniqueFd& handle, const std::filesystem::path& path);

// Where a path that path_through made leads: the open folder's handle and the name in it, so
// that a lookup is made against the handle itself, the same file without the system walking
// /proc again for every card of a folder. Any other path: AT_FDCWD and the whole path. The
// name points into path, which must outlive it.
struct PathAt {
  int folder;
  const char* name;
};
PathAt path_at(const std::filesystem::path& path);

}  // namespace addressbook
