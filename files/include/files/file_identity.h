#pragma once

#include <system_error>

#include "files/file_operations.h"

namespace addressbook {

// Gives the new file open at handle the owner, group, permissions and every extended
// attribute of the target, its access list among them, and takes away any attribute the
// target lacks, such as an access list the new file took from its folder. The access list
// is copied as it is, so its mask is never taken for the group's permissions. Fails with
// operation_not_permitted when any of them cannot be given; the new file is then only
// narrower than the target, never wider.
std::error_code give_identity(int handle, const SaveTarget& target);

}  // namespace addressbook
