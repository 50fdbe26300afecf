// The main window's status bar: a message that falls back to a default message some seconds
// after it was set, state icons for read-only, modified and auto-save states, information panels
// drawn as coloured rounded boxes, and a count down to an automatic save.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/controls/ComCtrls.h"
#include "platform/controls/ImageLists.h"
#include "platform/system/Timers.h"

struct TPanelInfo {
  std::string Text;
  TColor FontColor = 16777215;
  TColor BackColor = 8421504;
  int32_t ImageIndex = -1;
};
using TPanelInfos = std::vector<TPanelInfo>;

using TIconMouseDown = std::function<void(TObject* Sender, int32_t IconIndex)>;

// Milliseconds a temporary message shows.
constexpr int32_t MessageTimeout = 7000;

class TMessageStatusBar : public TStatusBar {
public:
  explicit TMessageStatusBar(TControl* AOwner);
  ~TMessageStatusBar() override;

  const std::string& GetMes() const { return FMes; }
  // The message as Width pixels of Canvas show it: whole when it fits; else the facts it lists
  // (parted by blanks) that fit whole, then "…"; else as many characters as fit, then "…".
  std::string FittedMes(TCanvas* Canvas, int32_t Width) const;
  void SetMes(const std::string& Text);
  const std::string& GetDefaultMes() const { return FDefaultMes; }
  void SetDefaultMes(const std::string& Text);
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool GetModified() const { return FModified; }
  void SetModified(bool Value);
  bool GetAutoSave() const { return FAutoSave; }
  void SetAutoSave(bool Value);
  int32_t GetSaveTime() const { return FSaveTime; }
  void SetSaveTime(int32_t Value);
  TImageList* GetImages() const { return FImages; }
  void SetImages(TImageList* Value);
  std::string GetAutoSaveText() const;
  // The information of panel Index (the list grows to the panel count on first need).
  TPanelInfo& PanelInfo(int32_t Index);
  // The state icons shown in panel 0 (numbers 0 to 255; the bar keeps 0 to 3 itself).
  std::set<int32_t>& StateIcons() { return FStateIcons; }
  const std::vector<int32_t>& VisibleIcons() const { return FVisibleIcons; }
  TTimer* Timer() const { return FTimer; }
  // One period of the timer ran out.
  void TimerTick(TObject* Sender);

  TNotifyEvent OnAutoSave;
  TIconMouseDown OnIconMouseDown;

  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

protected:
  void Resize() override;
  void DrawPanel(int32_t Index, const TRect& Rect) override;
  void DrawInfoPanel(int32_t Index, TAlignment Alignment);

private:
  void UpdateStateIcons();
  void ResizePanels();

  TPanelInfos FPanelInfos;
  std::string FMes;
  bool FReadOnly = false;
  bool FModified = false;
  bool FAutoSave = false;
  TTimer* FTimer;
  int32_t FSaveTime = 0;
  int32_t FElapsed = 0;
  TImageList* FImages = nullptr;
  std::set<int32_t> FStateIcons{0};
  std::vector<int32_t> FVisibleIcons;
  std::string FDefaultMes;
};
