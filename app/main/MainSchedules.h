// The control in the main window's client area: a bordered control that hosts the style page
// view with a schedule style, the open books of the data folder and the data folder itself. The
// main window reaches the page, the books and the data folder only through it.
#pragma once

#include <cstdint>
#include <string>

#include "BaseControls.h"
#include "LayoutViews.h"
#include "ScheduleAnalyzes.h"
#include "ScheduleStyles.h"

// The view class the control shows its page with.
TBaseViewClass MainViewClass();

class TMainSchedule : public TBaseControl {
public:
  explicit TMainSchedule(TControl* AOwner);
  ~TMainSchedule() override;

  TLayoutView* GetLayoutView() const { return static_cast<TLayoutView*>(FView); }
  TScheduleStyle* GetScheduleStyle() const { return static_cast<TScheduleStyle*>(FStyle); }
  TScheduleAnalyze* GetAnalyze() const { return FAnalyze.get(); }
  TScheduleLists* GetBooks() const { return FAnalyze->Books(); }

  // Nothing when the style already has that name. Otherwise the style file Name of the style
  // folder, else the built-in style of that name, else a cleared style.
  void SelectStyle(const std::string& Name);
  const std::string& GetStyleName() const { return FStyle->GetName(); }

  // Closes every book, then opens each named book of the data folder, in one batch.
  void OpenBooks(TStrings* Names);
  // Opens one book of the data folder; Keep keeps the other books open. False when the file is
  // missing or already open.
  bool OpenBook(const std::string& FileName, bool Keep);
  void CloseBook(const std::string& FileName);
  // The file names of the open books, in their order.
  void GetBookNames(TStrings* Names);

  // Nothing for an empty folder; otherwise the books' folder, with "Icon/", "Image/", "Sound/"
  // and "Style/" made where missing.
  void SetDataPath(const std::string& Path);
  std::string GetDataPath() const;
  std::string GetIconPath() const { return GetBooks()->IconPath(); }
  std::string GetImagePath() const { return GetBooks()->ImagePath(); }
  std::string GetSoundPath() const { return GetBooks()->SoundPath(); }
  std::string GetStylePath() const { return GetBooks()->StylePath(); }

  void SetDesignMode(bool Value) { GetLayoutView()->SetDesignMode(Value); }

  // Both scroll bars show exactly when the style shows the paper.
  void ReflectScrollBars() override;

private:
  TOwned<TScheduleAnalyze> FAnalyze;
};
