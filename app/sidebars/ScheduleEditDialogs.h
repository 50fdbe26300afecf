// The modal dialog around the item edit frame: add templates, a book's header item and the items
// of the book dialog are edited in it. It edits an item of its own that the caller reads after OK.
#pragma once

#include <cstdint>
#include <string>

#include "platform/controls/Forms.h"
#include "app/dialogs/ItemEditDialogs.h"
#include "app/sidebars/ScheduleEditFrames.h"
#include "foundation/model/ScheduleItems.h"
#include "platform/controls/StdCtrls.h"

class TScheduleEditDialog : public TForm, public TItemEditDialog {
public:
  TScheduleEditDialog();
  ~TScheduleEditDialog() override;

  TScheduleEditFrame* FEditFrame;
  TButton* OKBtn;
  TButton* CancelBtn;

  TScheduleItem* GetScheduleItem() override { return FScheduleItem.get(); }
  // A cleared item dated today (modes 0 and 3) or "?/?/?" (modes 1 and 2), captioned "新しい予定".
  void NewItem() override;
  // A copy of Source (with one).
  void SetItem(TScheduleItem* Source) override;
  // Shows the first page and the dialog modally; true after OK.
  bool Execute() override;
  void SetBooks(TStrings* List) override {
    if (List) FEditFrame->SetBooks(*List);
  }
  void SetDataPath(const std::string& Path) override { FEditFrame->DataPath = Path; }
  void SetMode(int32_t Mode) override { FEditFrame->SetMode(static_cast<uint8_t>(Mode)); }
  uint8_t GetMode() const { return FEditFrame->GetMode(); }
  void SetDialogCaption(const std::string& Caption) override { SetCaption(Caption); }

protected:
  void DoShow() override;

private:
  TOwned<TScheduleItem> FScheduleItem;
};

// The dialog of the program: made on first use by GetScheduleEditDialog, kept until the program ends.
extern TScheduleEditDialog* ScheduleEditDialog;
TScheduleEditDialog* GetScheduleEditDialog();
