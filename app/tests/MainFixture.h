// Tests of the program's start: a home of their own (its documents folder is the default data
// folder's parent), the repository's data/ standing in for the program folder (so that Source/
// holds the default data), the global options and the shared work bitmaps.
#pragma once

#include <filesystem>
#include <string>

#include "app/tests/AppFixture.h"
#include "platform/system/AppPaths.h"
#include "platform/system/Classes.h"
#include "styleview/layout/LayoutViews.h"
#include "platform/system/MediaPlayers.h"
#include "app/options/VelmoraOptions.h"

class TSilentSound : public TSoundBackend {
public:
  bool Open(const std::string&) override { return true; }
  void Play() override {}
  bool IsPlaying() override { return false; }
  void Close() override {}
};

class MainFixture : public AppFixture {
protected:
  MainFixture() {
    const char* home = std::getenv("HOME");
    if (home) FSavedHome = home;
    setenv("HOME", FHome.Path().c_str(), 1);
    SetProgramFolderOverride(VELMORA_DATA_DIR "/");
    CreateLayoutViewBitmaps();
    // The alarm clock's chime and alarms play into nothing.
    SoundBackendFactory() = [] { return std::unique_ptr<TSoundBackend>(new TSilentSound); };
  }
  ~MainFixture() override {
    FreeVelmoraOption();
    FreeLayoutViewBitmaps();
    SoundBackendFactory() = nullptr;
    SetProgramFolderOverride("");
    setenv("HOME", FSavedHome.c_str(), 1);
  }
  // The global options, read from the settings folder as at a start.
  void StartOptions() {
    FreeVelmoraOption();
    CreateVelmoraOption();
  }
  std::filesystem::path IniPath() const { return FConfig.Path() / "Tarnwick" / "Velmora" / "Velmora.ini"; }
  // The settings file as written, or empty.
  std::string IniText() const { return std::filesystem::exists(IniPath()) ? ReadFileBytes(IniPath()) : ""; }
  void WriteIni(const std::string& Lines) {
    std::filesystem::create_directories(IniPath().parent_path());
    WriteFileBytes(IniPath(), "[Option]\r\n" + Lines);
  }
  // The value of Key in the settings file as written, or "(missing)".
  std::string IniValue(const std::string& Key) const {
    TStringList lines;
    lines.SetText(IniText());
    for (int32_t i = 0; i < lines.GetCount(); ++i)
      if (lines.Get(i).rfind(Key + "=", 0) == 0) return lines.Get(i).substr(Key.size() + 1);
    return "(missing)";
  }
  // The default data folder of this home.
  std::filesystem::path DefaultDataFolder() const { return FHome.Path() / "Documents" / "Velmora"; }

  TTempDir FHome;

private:
  std::string FSavedHome;
};
