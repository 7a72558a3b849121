#include "app/fixed_paths.h"

#include <cctype>

namespace addressbook {

std::filesystem::path host_path_of_drive_path(const std::filesystem::path& share_folder,
                                              std::string_view drive_path) {
  std::filesystem::path result = share_folder / "drives";
  if (drive_path.size() >= 2 && drive_path[1] == ':') {
    result /=
        std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(drive_path[0]))));
    drive_path.remove_prefix(2);
  }
  while (!drive_path.empty()) {
    const std::size_t separator = drive_path.find('\\');
    const std::string_view part = drive_path.substr(0, separator);
    if (!part.empty()) result /= std::string(part);
    if (separator == std::string_view::npos) break;
    drive_path.remove_prefix(separator + 1);
  }
  return result;
}

std::filesystem::path share_folder_of_executable(const std::filesystem::path& executable) {
  return executable.parent_path().parent_path() / "share" / "addressbook";
}

}  // namespace addressbook
