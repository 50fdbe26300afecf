// Tool bars over Qt's tool bar: a row of buttons, each bound to an action whose caption, enabled
// state and click it follows, showing a picture of the bar's image list.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Controls.h"
#include "Graphics.h"
#include "Menus.h"

class QTimer;
class QToolBar;

// Pictures of one size, addressed by index.
class TImageList : public TObject {
public:
  explicit TImageList(int32_t Width = 16, int32_t Height = 16);
  ~TImageList() override;

  int32_t GetWidth() const { return FWidth; }
  int32_t GetHeight() const { return FHeight; }
  int32_t GetCount() const { return static_cast<int32_t>(FImages.size()); }
  // Adds a copy of Image, brought to the list's size; returns its index.
  int32_t Add(TBitmap& Image);
  // The picture at Index; null outside the list.
  TBitmap* GetBitmap(int32_t Index) const;
  void Draw(TCanvas* Canvas, int32_t X, int32_t Y, int32_t Index) const;

private:
  int32_t FWidth;
  int32_t FHeight;
  std::vector<TBitmap*> FImages;
};

class TToolBar;

// A button of a tool bar, made by TToolBar::AddButton and owned by the bar.
class TToolButton : public TObject {
public:
  TToolButton(TToolBar* Bar, TAction* Action, int32_t ImageIndex);
  ~TToolButton() override;

  TAction* GetAction() const { return FItem->GetAction(); }
  int32_t GetImageIndex() const { return FImageIndex; }
  bool GetEnabled() const { return FItem->GetEnabled(); }
  const std::string& GetCaption() const { return FItem->GetCaption(); }
  // Presses the button as the user does: the action runs when the button is enabled.
  void Click();

private:
  friend class TToolBar;
  TMenuItem* FItem;
  int32_t FImageIndex;
};

// A tool bar along the top of its parent, over its whole width.
class TToolBar : public TWinControl {
public:
  explicit TToolBar(TWinControl* Parent);
  ~TToolBar() override;

  TImageList* GetImages() const { return FImages; }
  // The pictures of the buttons (not owned).
  void SetImages(TImageList* Value);
  // Adds a button bound to Action with the picture ImageIndex of the image list.
  TToolButton* AddButton(TAction* Action, int32_t ImageIndex);
  int32_t ButtonCount() const { return static_cast<int32_t>(FButtons.size()); }
  TToolButton* GetButton(int32_t Index) const { return FButtons.at(static_cast<size_t>(Index)); }
  // Brings every button's action up to date (its OnUpdate); done regularly while the bar shows.
  void UpdateActions();

private:
  void ShowImage(TToolButton* Button);

  QToolBar* FBar;
  TImageList* FImages = nullptr;
  std::vector<TToolButton*> FButtons;
  std::unique_ptr<QTimer> FIdleTimer;
};
