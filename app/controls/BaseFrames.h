// The base of the main window's sidebars: a frame with a horizontal colour gradient behind its
// controls, a close button in its top right corner and a unique name; it scales its controls
// once for the screen resolution and turns every change of its visibility into hooks for its
// subclasses and events for its owner.
#pragma once

#include <cstdint>
#include <string>

#include "app/controls/CloseButtons.h"
#include "platform/controls/ExtCtrls.h"

// Sidebars made so far in this run; each new one is named "Frame" and the new count.
extern int32_t FrameCount;

class TBaseFrame : public TFrame {
public:
  explicit TBaseFrame(TControl* AOwner);

  const std::string& GetName() const { return FName; }
  TPaintBox* PaintBox = nullptr;
  TCloseButton* CloseButton = nullptr;

  bool GetGradationBackground() const { return FGradationBackground; }
  void SetGradationBackground(bool Value);
  TColor GetGradationStartColor() const { return FGradationStartColor; }
  void SetGradationStartColor(TColor Value);
  TColor GetGradationEndColor() const { return FGradationEndColor; }
  void SetGradationEndColor(TColor Value);

  TNotifyEvent OnVisibleChanging;
  TNotifyEvent OnVisibleChanged;

  void SetVisible(bool Value) override;
  void CloseButtonClick(TObject* Sender);
  void PaintBoxPaint(TObject* Sender);

protected:
  virtual void ScaleForDpi();
  virtual void BeforeShow();
  virtual void AfterShow() {}
  virtual void BeforeHide() {}
  virtual void AfterHide() {}
  virtual void VisibilityChanged();

private:
  std::string FName;
  bool FGradationBackground = true;
  TColor FGradationStartColor = clGray;
  TColor FGradationEndColor = clBtnFace;
  bool FScaled = false;
};
