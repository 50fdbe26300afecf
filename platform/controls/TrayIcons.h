// The program's icon in the desktop's notification area (the system tray): its picture, its tip,
// and the clicks on it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/system/Classes.h"
#include "platform/painting/Types.h"

class QSystemTrayIcon;
class TBitmap;

// What the user did to the icon: a click, the second click of a double click, or the request for
// its menu (a right click).
enum TTrayActivation { taClick, taDoubleClick, taContext };

using TTrayActivateEvent = std::function<void(TTrayActivation Kind, TPoint CursorPos)>;

// Stands in for the desktop's answer to TTrayIcon::Available while set: tests give a desktop with
// or without a notification area.
std::function<bool()>& TrayAvailability();

class TTrayIcon : public TObject {
public:
  TTrayIcon();
  ~TTrayIcon() override;

  // The picture, drawn transparently when the bitmap says so. Taken at Add.
  void SetIcon(TBitmap* Icon);
  // The tip shown over the icon (code page 932).
  void SetTip(const std::string& Tip);
  const std::string& GetTip() const { return FTip; }
  // Puts the icon into the tray; without a tray (or without a desktop) it stays silently away.
  void Add();
  // Takes the icon out of the tray; nothing when it is not there.
  void Delete();
  bool GetAdded() const { return FAdded; }
  // Reports a user's action on the icon, with the cursor's position.
  void Activate(TTrayActivation Kind);
  TTrayActivateEvent OnActivate;

  // Whether the desktop has a notification area (or what TrayAvailability answers while set).
  static bool Available();

private:
  std::unique_ptr<QSystemTrayIcon> FIcon;
  TBitmap* FPicture = nullptr;
  std::string FTip;
  bool FAdded = false;
};
