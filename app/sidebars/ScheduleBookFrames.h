// The book list sidebar of the main window: the file list for schedule books, with named
// combinations of open books, the trash book in grey and open books with unreadable lines in red.
#pragma once

#include <string>

#include "platform/controls/Choices.h"
#include "platform/controls/ComboBoxes.h"
#include "platform/controls/ExtCtrls.h"
#include "app/sidebars/FileListFrames.h"

class TScheduleBookFrame : public TFileListFrame {
public:
  explicit TScheduleBookFrame(TControl* AOwner);
  ~TScheduleBookFrame() override;

  TComboBox* ComboBoxBooksCombination;
  TSpeedButton* SpeedButtonPlus;
  TSpeedButton* SpeedButtonMinus;

  // One combination per line: its title, then the open books' file titles, joined by "|".
  TStringList* GetBookCombinations() const { return FBookCombinations; }
  void SetCombinations(TStrings* Lines);
  // The first combination that holds every open book and begins with the first open book; -1
  // when none or nothing is open.
  int32_t FindCombination() const;

  void ComboBoxBooksCombinationChange(TObject* Sender);
  void SpeedButtonPlusClick(TObject* Sender);
  void SpeedButtonMinusClick(TObject* Sender);

  TNotifyEvent OnCombinationsChange;

protected:
  void DrawItemText(TCanvas* Canvas, const TRect& Rect, std::string& Text, TFileDataList* OpenBook) override;
  void ToggleCheck() override;
  // Every combination takes the book's new title, or lets go of a book that went.
  void TitleChanged(const std::string& OldTitle, const std::string& NewTitle) override;

private:
  void FillCombo();
  // The combination line of the open books under Title.
  std::string OpenBooksLine(const std::string& Title) const;
  void SelectMatchingCombination();

  TStringList* FBookCombinations;
};

// The fixed entries before the combinations in the combo box.
constexpr int32_t CombinationOffset = 3;
