/*
 * Finds the running program's folder through the /proc/self/exe link, unless an override is set,
 * and closes it with a slash.
 */
#include "AppPaths.h"

#include <filesystem>
#include <system_error>

#include "Cp932.h"

namespace {

std::string& ProgramFolderOverride() {
  static std::string folder;
  return folder;
}

std::string WithDelimiter(std::string Folder) {
  if (Folder.empty() || Folder.back() != '/') Folder += '/';
  return Folder;
}

}  // namespace

std::string ProgramFolder() {
  if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // An unreadable link makes the current directory stand in.
  if (ec) return WithDelimiter(SystemFileName(std::filesystem::current_path(ec).string()));
  return WithDelimiter(SystemFileName(exe.parent_path().string()));
}

void SetProgramFolderOverride(const std::string& Folder) {
  // Empty text must stay empty to mean no override; WithDelimiter would turn it into "/".
  ProgramFolderOverride() = Folder.empty() ? std::string() : WithDelimiter(Folder);
}
