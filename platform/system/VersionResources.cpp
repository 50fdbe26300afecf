/*
 * Answers version queries for the running program alone, from constants built into it; no file is
 * read.
 */
#include "platform/system/VersionResources.h"

#include "platform/system/AppPaths.h"
#include "platform/generated/VelmoraVersion.h"

namespace {

RVersionData ProgramVersionData() {
  RVersionData d;
  d.LangId = 0x0411;
  d.CharSetId = 932;
  d.FileFlags = VELMORA_PRERELEASE ? VS_FF_PRERELEASE : 0;
  d.Strings = {
      {"FileVersion", VELMORA_FILE_VERSION},
      {"InternalName", VELMORA_INTERNAL_NAME},
      {"ProductName", VELMORA_PRODUCT_NAME},
      {"Comments", "スケジュール帳とカレンダー"},
  };
  return d;
}

}  // namespace

bool GetFileVersionData(const std::string& FileName, RVersionData& Data) {
  // The names are compared as exact text. On false, Data keeps what it held.
  if (!FileName.empty() && FileName != ProgramFileName()) return false;
  Data = ProgramVersionData();
  return true;
}
