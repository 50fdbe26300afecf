// The schedule control: the bordered control of the main window's client area with the schedule
// view and a schedule style. It owns the alarm clock and is the one way the main window reaches
// the view, the analysis, the books, the data folder, the sounds and the events.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/view/BaseControls.h"
#include "styleview/options/ScheduleStyles.h"
#include "styleview/view/ScheduleTimes.h"
#include "styleview/view/ScheduleViews.h"

class TSchedule : public TBaseControl {
public:
  explicit TSchedule(TControl* AOwner);
  ~TSchedule() override;

  TScheduleView* View() const { return static_cast<TScheduleView*>(FView); }
  TScheduleStyle* Style() const { return static_cast<TScheduleStyle*>(FStyle); }
  TScheduleTime* GetTime() const { return FTime.get(); }
  TScheduleAnalyze* GetAnalyze() const { return View()->GetAnalyze(); }
  TScheduleLists* GetBooks() const { return View()->GetBooks(); }

  // Nothing when the style already has that name. Otherwise the style file Name of the style
  // folder, else the built-in style of that name, else a cleared style.
  void SelectStyle(const std::string& Name);
  const std::string& GetStyleName() const { return FStyle->GetName(); }

  // Closes every book, then opens each named book of the data folder, in one batch.
  void OpenBooks(TStrings* Names) { View()->OpenBooks(Names, false); }
  bool OpenBook(const std::string& FileName, bool Keep) { return View()->OpenBook(FileName, Keep); }
  void CloseBook(const std::string& FileName) { View()->CloseBook(FileName); }
  // The file names of the open books, in their order, and those that could not be opened: each
  // of these after the book that comes before it in Former (the list the books were opened
  // from), the others last.
  void GetBookNames(TStrings* Names, TStrings* Former = nullptr);

  void SetDataPath(const std::string& Path) { View()->SetDataPath(Path); }
  std::string GetDataPath() const { return View()->GetDataPath(); }
  std::string GetIconPath() const { return View()->GetIconPath(); }
  std::string GetImagePath() const { return View()->GetImagePath(); }
  std::string GetSoundPath() const { return View()->GetSoundPath(); }
  std::string GetStylePath() const { return View()->GetStylePath(); }

  void SetDate(const RDate& Date) { View()->SetDate(Date); }
  const RDate& GetDate() const { return View()->GetDate(); }
  TScheduleItem* SelectedItem() const { return View()->SelectedItem(); }
  void SetDesignMode(bool Value) { View()->SetDesignMode(Value); }
  // Only the view's flag: the parts take it at the next style change or toggle.
  void SetDateCursorVisible(bool Value) { View()->SetDateCursorFlag(Value); }
  bool GetDateCursorVisible() const { return View()->GetDateCursorVisible(); }
  void SetImeOpen(bool Value) { View()->SetImeOpen(Value); }
  void SetItemPopupMenu(TPopupMenu* Menu);
  TPopupMenu* GetItemPopupMenu() const { return FItemPopupMenu; }

  void SetTimerEnabled(bool Value) { FTime->SetEnabled(Value); }
  void CheckTime() { FTime->Check(); }
  const std::string& GetAlarmFileName() const { return FTime->GetAlarmFileName(); }
  void SetAlarmFileName(const std::string& Value) { FTime->SetAlarmFileName(Value); }
  const std::string& GetChimeFileName() const { return FTime->GetChimeFileName(); }
  void SetChimeFileName(const std::string& Value) { FTime->SetChimeFileName(Value); }
  bool GetChimeEnabled() const { return FTime->GetChimeEnabled(); }
  void SetChimeEnabled(bool Value) { FTime->SetChimeEnabled(Value); }
  bool GetSunriseEnabled() const { return FTime->GetSunriseEnabled(); }
  void SetSunriseEnabled(bool Value) { FTime->SetSunriseEnabled(Value); }
  bool GetSunsetEnabled() const { return FTime->GetSunsetEnabled(); }
  void SetSunsetEnabled(bool Value) { FTime->SetSunsetEnabled(Value); }

  void ShowTodayBalloon() { View()->ShowTodayBalloon(); }
  void CloseBalloon() { View()->CloseTodayBalloon(); }

  void SetOnDateChange(TNotifyEvent Value) { View()->OnDateChange = std::move(Value); }
  void SetOnActiveLayoutChange(TLayoutIndexEvent Value) { View()->OnActiveLayoutChange = std::move(Value); }
  void SetOnItemSelect(TScheduleViewItemEvent Value) { View()->OnItemSelect = std::move(Value); }
  void SetOnAnalyze(TAnalyzeEvent Value) { View()->OnAnalyze = std::move(Value); }
  void SetOnLayoutToFront(TLayoutIndexEvent Value) { View()->OnLayoutToFront = std::move(Value); }
  void SetOnLayoutMove(TLayoutMoveEvent Value) { View()->OnLayoutMove = std::move(Value); }
  void SetOnOpenItem(TOpenItemEvent Value) { View()->OnOpenItem = std::move(Value); }

  // Both scroll bars show exactly when the style shows the paper.
  void ReflectScrollBars() override;

  TEditingChangeEvent OnEditingChange;
  TTimeEvent OnMinute;
  TTimeEvent OnHour;
  TItemChangeEvent OnItemChange;

private:
  void ViewMouseUp(TMouseButton Button, int32_t X, int32_t Y);

  TOwned<TScheduleTime> FTime;
  TPopupMenu* FItemPopupMenu = nullptr;
};
