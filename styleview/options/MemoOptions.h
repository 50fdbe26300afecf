// Memo options: the item template of the memo part and the looks of its text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "styleview/options/LayoutOptions.h"

// The item template of a new memo part.
extern const char* const DefaultMemoAddProperty;

class TMemoOption : public TLayoutOptionOf<TMemoOption, TLayoutOption> {
public:
  using TLayoutOptionOf::TLayoutOptionOf;

  static const TOptionValueTableOf<TMemoOption>& ValueTable();
  static const std::vector<RPresetRow>& PresetRows();

  // A book line: the template of the item the memo part makes.
  const std::string& GetAddProperty() const { return FAddProperty; }
  // Stores the text without any change notice.
  void SetAddProperty(const std::string& Value) { FAddProperty = Value; }
  TViewInfo* GetViewInfoView() const { return FViewInfo; }


protected:
  std::string FAddProperty = DefaultMemoAddProperty;
  TViewInfo* FViewInfo = nullptr;
};
