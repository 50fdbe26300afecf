// What the plug-in tests share: the main program's settings and data folder in the sandbox, the
// fixture calendar, starting the real plug-in programs, and reading a book back through the book
// reader.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/Cp932.h"
#include "platform/system/Processes.h"
#include "foundation/model/ScheduleItems.h"
#include "platform/system/SysUtils.h"
#include "testsupport/TestSupport.h"
#include "plugins/common/VelmoraPlugins.h"

namespace plugintest {

namespace fs = std::filesystem;

// Velmora.ini of the sandbox with a data folder of the test's own; the settings folder is emptied
// first and again at the end.
class TMainSettings {
public:
  explicit TMainSettings(const std::string& ExeName = std::string(), bool WithDataPath = true) {
    fs::remove_all(SettingsDir());
    fs::create_directories(SettingsDir());
    std::string ini = "[Option]\r\n";
    if (WithDataPath) ini += "DataPath=" + Data.SysPath() + "/\r\n";
    if (!ExeName.empty()) ini += "ExeName=" + ExeName + "\r\n";
    WriteFileBytes(SettingsDir() / "Velmora.ini", ini);
  }
  ~TMainSettings() { fs::remove_all(SettingsDir()); }
  static fs::path SettingsDir() { return fs::path(NativeFileName(PluginSettingsFolder())); }
  std::string DataPath() const { return Data.SysPath() + "/"; }
  fs::path DataFile(const std::string& Name) const { return Data.Path() / NativeFileName(Name); }

  TTempDir Data;
};

inline std::string ReplaceAll(std::string S, const std::string& From, const std::string& To) {
  for (size_t i = S.find(From); i != std::string::npos; i = S.find(From, i + To.size())) S.replace(i, From.size(), To);
  return S;
}

// The fixture calendar (UTF-8) with "{Y}" as Year and "{Y1}" as the year after.
inline std::string FixtureCalendar(int32_t Year) {
  std::string text = ReadFileBytes(fs::path(PLUGINS_FIXTURES) / "feed.ics");
  text = ReplaceAll(text, "{Y1}", IntToStr(Year + 1));
  return ReplaceAll(text, "{Y}", IntToStr(Year));
}

// An item as the book reader reads it back.
struct RReadItem {
  std::string Dates;
  std::string Times;
  std::string Caption;
  std::string Memo;
  bool operator==(const RReadItem&) const = default;
};

inline std::ostream& operator<<(std::ostream& S, const RReadItem& I) {
  return S << "{" << Cp932ToUtf8(I.Dates) << " | " << Cp932ToUtf8(I.Times) << " | " << Cp932ToUtf8(I.Caption)
           << " | " << Cp932ToUtf8(I.Memo) << "}";
}

inline RReadItem ReadItem(const std::string& Line) {
  TOwned<TScheduleItem> item = MakeOwned<TScheduleItem>(nullptr);
  item->SetText(Line);
  EXPECT_FALSE(item->IsError()) << Cp932ToUtf8(Line) << ": " << Cp932ToUtf8(item->ErrorMessage());
  return {item->Date()->GetText(), item->Time() ? item->Time()->GetText() : std::string(), item->Caption(),
          item->Memo()};
}

inline std::vector<std::string> SplitLines(const std::string& Bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < Bytes.size()) {
    size_t end = Bytes.find("\r\n", start);
    if (end == std::string::npos) end = Bytes.size();
    lines.push_back(Bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The items of the book lines after the header.
inline std::vector<RReadItem> ReadItems(const std::vector<std::string>& Lines, size_t From = 0) {
  std::vector<RReadItem> items;
  for (size_t i = From; i < Lines.size(); ++i) items.push_back(ReadItem(Lines[i]));
  return items;
}

// Runs the plug-in program Name of the program folder with Args (code page 932); its exit code,
// -1 when it did not end normally.
inline int RunProgram(const std::string& Folder, const std::string& Name, const std::vector<std::string>& Args) {
  TProcessStart start;
  start.Program = Folder + "/" + Name;
  for (const std::string& a : Args) start.Args.push_back(Cp932ToUtf8(a));
  int code = -1;
  if (!RunProcessAndWait(start, &code)) return -2;
  return code;
}

inline int RunPlugin(const std::string& Name, const std::vector<std::string>& Args) {
  return RunProgram(VELMORA_PLUGIN_DIR, Name, Args);
}

// A helper program of the program folder's Helper/.
inline int RunHelper(const std::string& Name, const std::vector<std::string>& Args) {
  return RunProgram(VELMORA_HELPER_DIR, Name, Args);
}

// The fixture's occurrences in Tokyo time, for the year Y.
inline std::vector<RReadItem> FixtureItems(int32_t Y) {
  const std::string y = IntToStr(Y);
  const std::string y1 = IntToStr(Y + 1);
  return {
      {y + "/5/3", "", "憲法記念日の集まり", ""},
      {y + "/6/2", "09:00~10:30", "英会話", ""},
      {y + "/6/17", "08:00~09:30", "英会話（振替）", ""},
      {y + "/6/23", "09:00~10:30", "英会話", ""},
      {y + "/7/20~" + y + "/7/22", "", "夏合宿", "持ち物: 水筒, 帽子\r\n集合は駅前"},
      {y + "/9/10", "10:30~12:00", "Call \"quoted\" | piped (paren) back\\slash", "first line\r\nsecond, with comma"},
      {y + "/11/3", "", "文化の日", ""},
      {y + "/12/24", "18:00~20:00", "折り返された長い件名のクリスマス会?", ""},
      {y1 + "/11/5", "", "文化の日", ""},
  };
}

}  // namespace plugintest
