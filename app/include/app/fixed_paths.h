#pragma once

#include <filesystem>
#include <string_view>

namespace addressbook {

// The introduction file's fixed path on the system this program was written for.
inline constexpr std::string_view kIntroductionPath = "d:\\tc\\introd.txt";

// A drive path such as d:\tc\introd.txt on this system: drive d: is the folder
// <share>/drives/d, and the backslashes separate folders.
std::filesystem::path host_path_of_drive_path(const std::filesystem::path& share_folder,
                                              std::string_view drive_path);

// The program's data folder: <folder of the binary>/../share/addressbook.
std::filesystem::path share_folder_of_executable(const std::filesystem::path& executable);

}  // namespace addressbook
