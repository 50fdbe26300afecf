/*
 * Reads the program's path and parameters from the running process's entries under /proc and
 * passes them through SystemFileName. ProgramFolder takes the override first, then the folder of
 * the program file, then the current folder. The override is one shared text, and empty means that
 * none is set.
 */
#include "platform/system/AppPaths.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/system/Cp932.h"
#include "platform/system/SysUtils.h"

namespace {

std::string& ProgramFolderOverride() {
  static std::string folder;
  return folder;
}

}  // namespace

std::string ProgramFileName() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Empty on failure, which sends ProgramFolder on to the current folder.
  return ec ? std::string() : SystemFileName(exe.string());
}

std::vector<std::string> ProgramParams() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> params;
  std::string::size_type start = 0;
  bool first = true;
  while (start < all.size()) {
    // Each parameter ends with a zero byte. The loop goes by position, so an empty parameter
    // between two zeros is kept.
    std::string::size_type end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    // Names of files among them come back whole, whatever their characters.
    if (!first) params.push_back(SystemFileName(all.substr(start, end - start)));
    first = false;
    start = end + 1;
  }
  return params;
}

std::string ProgramFolder() {
  if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
  const std::string exe = ProgramFileName();
  if (!exe.empty()) return ExtractFilePath(exe);
  std::error_code ec;
  return IncludeTrailingPathDelimiter(SystemFileName(std::filesystem::current_path(ec).string()));
}

void SetProgramFolderOverride(const std::string& Folder) {
  ProgramFolderOverride() = Folder.empty() ? std::string() : IncludeTrailingPathDelimiter(Folder);
}
