// Version data of program files. The running program carries the data it was built with; other
// files carry none.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// File flags of the fixed version information.
constexpr uint32_t VS_FF_PRERELEASE = 0x02;
constexpr uint32_t VS_FF_SPECIALBUILD = 0x20;

struct RVersionData {
  uint16_t LangId = 0;     // language of the string values (0x0411 Japanese)
  uint16_t CharSetId = 0;  // their code page (932)
  uint32_t FileFlags = 0;
  // Key and value of each string value ("FileVersion", "ProductName", ...), code page 932.
  std::vector<std::pair<std::string, std::string>> Strings;
};

// The version data of FileName (empty: the running program). False when the file has none.
bool GetFileVersionData(const std::string& FileName, RVersionData& Data);
