// What the sidebars and dialogs that edit schedule items in a modal dialog need of that dialog:
// a mode, a caption, the target books and data folder, the item to start from, and the edited
// item after OK. The item edit dialog of the main window provides it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/system/Classes.h"

class TScheduleItem;

// Modes of the item edit dialog.
constexpr int32_t EditModeTemplate = 1;
constexpr int32_t EditModeBookHeader = 2;
constexpr int32_t EditModeBookItem = 3;

class TItemEditDialog {
public:
  virtual ~TItemEditDialog() = default;
  virtual void SetMode(int32_t Mode) = 0;
  virtual void SetDialogCaption(const std::string& Caption) = 0;
  virtual void SetBooks(TStrings* List) = 0;
  virtual void SetDataPath(const std::string& Path) = 0;
  // The dialog edits a copy of Source.
  virtual void SetItem(TScheduleItem* Source) = 0;
  // A fresh item: today's date (or no date for templates and headers), caption "新しい予定".
  virtual void NewItem() = 0;
  // Shows the dialog modally; true after OK.
  virtual bool Execute() = 0;
  // The dialog's item, read after OK.
  virtual TScheduleItem* GetScheduleItem() = 0;
};

// Hands out the shared item edit dialog, made on first use by whoever provides it.
using TItemEditDialogSource = std::function<TItemEditDialog*()>;
