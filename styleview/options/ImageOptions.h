// Image options: a picture file placed in the part's rectangle, with an optional frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "styleview/options/LayoutOptions.h"

class TImageOption : public TLayoutOptionOf<TImageOption, TLayoutOption> {
public:
  using TLayoutOptionOf::TLayoutOptionOf;

  static const TOptionValueTableOf<TImageOption>& ValueTable();
  // None: a built-in style gives an image part only its rectangle.
  static const std::vector<RPresetRow>& PresetRows();

  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value) { SetValue(FTransparent, Value); }
  // 0 centre, 1 left, 2 right.
  int32_t GetAlignmentL() const { return FAlignmentL; }
  void SetAlignmentL(int32_t Value) { SetValue(FAlignmentL, Value); }
  // 0 centre, 1 top, 2 bottom.
  int32_t GetAlignmentV() const { return FAlignmentV; }
  void SetAlignmentV(int32_t Value) { SetValue(FAlignmentV, Value); }
  const std::string& GetFilename() const { return FFilename; }
  void SetFilename(const std::string& Value) { SetValue(FFilename, Value); }
  TViewInfo* GetFrameInfo() const { return FFrameInfo; }

protected:
  bool FTransparent = true;
  int32_t FAlignmentL = 0;
  int32_t FAlignmentV = 0;
  std::string FFilename;
  TViewInfo* FFrameInfo = nullptr;
};
