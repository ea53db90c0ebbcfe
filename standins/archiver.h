// The archiver "Z" of the backup.
#pragma once

#include <string>
#include <vector>

namespace vkm {

// Runs one archiver command line (the words after "Z"); answers the exit status: 0 when it did
// what the line asks, 1 otherwise, told in one line on standard error.
int RunArchiver(const std::vector<std::string>& arguments);

}  // namespace vkm
