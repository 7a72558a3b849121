#include "files/file_identity.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace addressbook {

namespace {

constexpr mode_t kPermissionBits = 07777;

struct Attribute {
  std::string name;
  std::string value;
};

using Attributes = std::vector<Attribute>;

std::error_code not_given() {
  return std::make_error_code(std::errc::operation_not_permitted);
}

// Asks for a size with no buffer, then fills a buffer of that size; asks again when the
// bytes grew in between. False on failure, with errno set.
bool read_sized(const std::function<ssize_t(char*, std::size_t)>& read, std::string& bytes) {
  for (;;) {
    const ssize_t size = read(nullptr, 0);
    if (size < 0) {
      return false;
    }
    if (size == 0) {
      bytes.clear();
      return true;
    }
    bytes.resize(static_cast<std::size_t>(size));
    const ssize_t got = read(bytes.data(), bytes.size());
    if (got >= 0) {
      bytes.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) {
      return false;
    }
  }
}

// Names and values; none where the file system keeps no attributes. False on failure.
bool read_attributes(const std::function<ssize_t(char*, std::size_t)>& list,
                     const std::function<ssize_t(const char*, char*, std::size_t)>& get,
                     Attributes& attributes) {
  attributes.clear();
  std::string names;
  if (!read_sized(list, names)) {
    return errno == ENOTSUP;
  }
  // Each name ends with a zero byte.
  for (std::size_t start = 0; start < names.size();) {
    const std::size_t end = names.find('\0', start);
    Attribute attribute{names.substr(start, end - start), {}};
    start = end == std::string::npos ? names.size() : end + 1;
    const auto value = [&](char* bytes, std::size_t size) {
      return get(attribute.name.c_str(), bytes, size);
    };
    if (!read_sized(value, attribute.value)) {
      return false;
    }
    attributes.push_back(std::move(attribute));
  }
  return true;
}

const Attribute* find(const Attributes& attributes, const std::string& name) {
  const auto found = std::find_if(attributes.begin(), attributes.end(),
                                  [&](const Attribute& each) { return each.name == name; });
  return found == attributes.end() ? nullptr : &*found;
}

// The new file's attributes made the target's. Those it already has as they should be stay
// untouched, such as a security label the system gave both alike.
bool copy_attributes(int handle, const SaveTarget& target) {
  Attributes wanted;
  Attributes present;
  const char* path = target.path.c_str();
  if (!read_attributes(
          [&](char* bytes, std::size_t size) { return ::llistxattr(path, bytes, size); },
          [&](const char* name, char* bytes, std::size_t size) {
            return ::lgetxattr(path, name, bytes, size);
          },
          wanted) ||
      !read_attributes(
          [&](char* bytes, std::size_t size) { return ::flistxattr(handle, bytes, size); },
          [&](const char* name, char* bytes, std::size_t size) {
            return ::fgetxattr(handle, name, bytes, size);
          },
          present)) {
    return false;
  }
  for (const Attribute& attribute : present) {
    if (find(wanted, attribute.name) == nullptr &&
        ::fremovexattr(handle, attribute.name.c_str()) != 0) {
      return false;
    }
  }
  for (const Attribute& attribute : wanted) {
    const Attribute* now = find(present, attribute.name);
    if ((now == nullptr || now->value != attribute.value) &&
        ::fsetxattr(handle, attribute.name.c_str(), attribute.value.data(), attribute.value.size(),
                    0) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::error_code give_identity(int handle, const SaveTarget& target) {
  struct stat facts {};
  if (::fstat(handle, &facts) != 0) {
    return not_given();
  }
  // Changing the owner clears set-user-ID bits and file capabilities, so it comes first; the
  // permissions come last, and agree with the access list copied before them.
  if ((facts.st_uid != target.owner || facts.st_gid != target.group) &&
      ::fchown(handle, target.owner, target.group) != 0) {
    return not_given();
  }
  if (!copy_attributes(handle, target)) {
    return not_given();
  }
  if (::fchmod(handle, static_cast<mode_t>(target.permissions) & kPermissionBits) != 0) {
    return not_given();
  }
  return {};
}

}  // namespace addressbook
