// Helpers shared by the test programs.
#pragma once

#include <filesystem>
#include <string>

// Makes sure a QApplication exists (offscreen in the test run) for tests that need Qt's GUI.
void EnsureQtApp();

// A fresh folder below the test run's temporary folder, removed with the object.
class TTempDir {
public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  const std::filesystem::path& Path() const { return FPath; }
  // The path as the system's code page 932 text, ending without a delimiter.
  std::string SysPath() const;
  // Path of a file in the folder as code page 932 text.
  std::string File(const std::string& Name) const;

private:
  std::filesystem::path FPath;
};

// Reads and writes whole files as bytes.
std::string ReadFileBytes(const std::filesystem::path& Path);
void WriteFileBytes(const std::filesystem::path& Path, const std::string& Bytes);
