// Restores a ZIP archive the way a user would, with the system's `unzip`, and reads what it gave.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "headless_run.h"
#include "temp_dir.h"

namespace vkm::testing {

// The files `unzip` restores from `archive` into the fresh directory `into`, name -> bytes;
// nothing when unzip refuses the archive.
inline std::optional<std::map<std::string, std::string>> Unzip(const std::filesystem::path& archive,
                                                                const std::filesystem::path& into) {
  std::filesystem::remove_all(into);
  std::filesystem::create_directories(into);
  Child child;
  child.program = "/usr/bin/unzip";
  child.arguments = {"-qq", archive.string(), "-d", into.string()};
  child.environment = InheritedEnvironment();
  child.errors = into.string() + ".errors";
  child.seconds = 60;
  if (RunChild(child).status != 0) return std::nullopt;
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(into)) {
    if (!entry.is_directory()) files[entry.path().lexically_relative(into).string()] = ReadAll(entry.path());
  }
  return files;
}

}  // namespace vkm::testing
