// A read-only table of name-value lines in two columns: a grey name column as wide as the widest
// name and a white value column.
#pragma once

#include <string>

#include "platform/controls/ListBoxes.h"
#include "platform/controls/StdCtrls.h"

// The name of Item (the text before the first Divider, empty without one) and its value (the text
// after it, or the whole text).
std::string NameOfItem(const std::string& Item, const std::string& Divider);
std::string ValueOfItem(const std::string& Item, const std::string& Divider);

class TNameValueListBox : public TCustomListBox {
public:
  explicit TNameValueListBox(TControl* AOwner);

  bool GetItem3D() const { return FItem3D; }
  void SetItem3D(bool Value);
  const std::string& GetDevideChar() const { return FDevideChar; }
  void SetDevideChar(const std::string& Value);
  TAlignment GetItemNameAlignment() const { return FItemNameAlignment; }
  void SetItemNameAlignment(TAlignment Value);
  TAlignment GetItemValueAlignment() const { return FItemValueAlignment; }
  void SetItemValueAlignment(TAlignment Value);
  bool ReadOnly = false;

  // Name and value of item Index; empty outside the list.
  std::string GetItemName(int32_t Index) const;
  std::string GetItemValue(int32_t Index) const;
  // Item count x item height, + 4 with a single border.
  int32_t GetItemsHeight() const;
  // The name column's width of the last painting.
  int32_t GetNameWidth() const { return FNameWidth; }

  void DoEnter() override;
  void DoExit() override;

protected:
  void DrawItem(int32_t Index, const TRect& Rect, TOwnerDrawState State) override;
  void Paint() override;
  void FontChanged() override;

private:
  int32_t FNameWidth = 0;
  bool FItem3D = false;
  std::string FDevideChar = ":";
  TAlignment FItemNameAlignment = taLeftJustify;
  TAlignment FItemValueAlignment = taLeftJustify;
};
