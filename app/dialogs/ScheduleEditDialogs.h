// The modal dialog around the item edit frame: add templates, a book's header item and the items
// of the book dialog are edited in it. It edits an item of its own that the caller reads after OK.
#pragma once

#include <cstdint>
#include <string>

#include "Forms.h"
#include "ScheduleEditFrames.h"
#include "ScheduleItems.h"
#include "StdCtrls.h"

class TScheduleEditDialog : public TForm {
public:
  TScheduleEditDialog();
  ~TScheduleEditDialog() override;

  TScheduleEditFrame* FEditFrame;
  TButton* OKBtn;
  TButton* CancelBtn;

  TScheduleItem* GetScheduleItem() const { return FScheduleItem.get(); }
  // A cleared item dated today (modes 0 and 3) or "?/?/?" (modes 1 and 2), captioned "新しい予定".
  void NewItem();
  // A copy of Source (with one).
  void SetItem(TScheduleItem* Source);
  // Shows the first page and the dialog modally; true after OK.
  bool Execute();
  void SetBooks(const TStrings& List) { FEditFrame->SetBooks(List); }
  void SetDataPath(const std::string& Path) { FEditFrame->DataPath = Path; }
  void SetMode(uint8_t Mode) { FEditFrame->SetMode(Mode); }
  uint8_t GetMode() const { return FEditFrame->GetMode(); }

protected:
  void DoShow() override;

private:
  TOwned<TScheduleItem> FScheduleItem;
};

// The dialog of the program: made on first use by GetScheduleEditDialog, kept until the program ends.
extern TScheduleEditDialog* ScheduleEditDialog;
TScheduleEditDialog* GetScheduleEditDialog();
