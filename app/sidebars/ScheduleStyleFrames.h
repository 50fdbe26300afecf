// The style settings sidebar the main window shows: the layout style sidebar for schedule styles,
// which knows the seven part kinds of a schedule style. It describes each part's values from the
// part kinds' value tables, names the part groups "[n] kind", offers the format choices that fit
// the part's current state, and loads and stores every value through the part's option.
#pragma once

#include <cstdint>
#include <string>

#include "app/sidebars/LayoutStyleFrames.h"
#include "styleview/options/ScheduleStyles.h"

class TScheduleStyleFrame : public TLayoutStyleFrame {
public:
  explicit TScheduleStyleFrame(TControl* AOwner);

  TScheduleStyle* GetScheduleStyle() const;

  // The built-in styles' names in their order.
  void GetDefaultStyleNames(std::string& CommaText) override;
  void GetPartValueInfo(int32_t PartIndex, int32_t LocalID, RValueInfo& Info) override;
  void GetPartGroupName(int32_t GroupNo, std::string& Name) override;
  void GetPartHelpAnchor(int32_t LayoutKind, int32_t LocalID, std::string& Anchor) override;
  void AdjustPartValueInfo(int32_t PartIndex, int32_t LocalID, RValueInfo& Info) override;
  void ShowPartValue(int32_t PartIndex, int32_t LocalID) override;
  void StorePartValue(int32_t PartIndex, int32_t LocalID) override;
};
