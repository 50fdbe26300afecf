// The find sidebar "検索": the dated occurrences of the open books that match a text within the
// year, month or day the view shows, or that pass ten filters; a double click moves the view to
// one. The sidebar asks its owner for the results; the owner's side is below.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/controls/BaseFrames.h"
#include "platform/controls/CheckListBoxes.h"
#include "platform/controls/Choices.h"
#include "platform/controls/ComboBoxes.h"
#include "app/sidebars/FrameTitles.h"
#include "app/controls/HintListBoxes.h"
#include "styleview/model/ScheduleOccurrences.h"
#include "platform/controls/StdCtrls.h"

class TScheduleAnalyze;

using TFindQueryEvent = std::function<TStrings*(TObject* Sender)>;
using TOpenResultEvent = std::function<void(TSchedulePiece* Piece)>;
using TFindCommitEvent = std::function<void(const std::string& Text)>;

constexpr int32_t FindFilterCount = 10;

class TScheduleFindFrame : public TBaseFrame {
public:
  explicit TScheduleFindFrame(TControl* AOwner);
  ~TScheduleFindFrame() override;

  TFrameTitle Title;
  TLabel* LabelCount;
  TTabControl* TabControl;
  TComboBox* ComboBoxFind;
  THintListBox* HintListBox;
  TDrawnCheckListBox* CheckListBox;

  std::string GetFindText() const { return ComboBoxFind->GetText(); }
  // The ten filter flags as ticked: single days, first days, later days, ranks A to D, to-dos,
  // notices, personal holidays.
  const uint8_t* GetFilters();
  TStrings* GetHistory() const { return FHistory; }
  void SetHistory(TStrings* List);
  void RunQuery();

  void TabControlChange(TObject* Sender);
  void ComboBoxFindChange(TObject* Sender);
  void ComboBoxFindClick(TObject* Sender);
  void ComboBoxFindDropDown(TObject* Sender);
  void ComboBoxFindKeyDown(uint16_t& Key);
  void ListBoxDblClick(TObject* Sender);
  void ListBoxKeyDown(uint16_t& Key);

  TFindQueryEvent OnQuery;
  TOpenResultEvent OnOpenResult;
  TNotifyEvent OnBeforeQuery;
  TNotifyEvent OnAfterQuery;
  TMouseEvent OnResultMouseDown;
  TNotifyEvent OnResultClick;
  // A search the user settled on (Enter, a pick from the history, opening a result), with its
  // text; the owner keeps it in the find history.
  TFindCommitEvent OnFindCommit;

protected:
  void BeforeShow() override;
  void AfterShow() override;
  void AfterHide() override;

private:
  void ListBoxDrawItem(int32_t Index, const TRect& Rect, TOwnerDrawState State);
  void CommitFind();

  TStringList* FHistory;
  uint8_t FFilters[FindFilterCount] = {};
};

// The line of a result split around the first occurrence of the find text (on character
// boundaries): false, with the whole line in Before, when the text is empty or not in the line.
bool SplitFindMatch(const std::string& Line, const std::string& FindText, std::string& Before, std::string& Match,
                    std::string& After);

// What the main window offers the find sidebar.
class TFindHost {
public:
  virtual ~TFindHost() = default;
  virtual TScheduleAnalyze* FindAnalyze() = 0;
  // The date the view shows.
  virtual RDate ShownDate() = 0;
  // One view update bracket; its end repaints.
  virtual void BeginViewUpdate() = 0;
  virtual void EndViewUpdate() = 0;
  virtual void ShowDate(const RDate& Date) = 0;
  // Selects Item's row in the schedule part that shows it, as a press on the row does, so that the
  // page's commands act on it; nothing without a schedule part.
  virtual void SelectViewItem(TScheduleItem* Item) = 0;
  // Gives the view the keyboard: the page's commands and typing reach it.
  virtual void FocusView() = 0;
};

// The results for the sidebar: the analysis finds, for the sidebar's tab, shown date and filters,
// every occurrence matching the find text (all of them for an empty text). Owned by the analysis.
TStrings* RunFindQuery(TFindHost& Host, TScheduleFindFrame& Frame);
// Shows Piece in the view, selects its item and gives the view the keyboard; nothing without a
// piece.
void JumpToFindResult(TFindHost& Host, TSchedulePiece* Piece);
// Keeps a settled find text in the history, once; nothing for an empty text.
void RecordFindText(TStrings& FindHistory, const std::string& Text);
