// The built-in styles: for each its name, the kinds of its parts in page order, its category,
// whether it is shown as a tab, and each part's rectangle in percent of the page. The styles are
// built from this table; the part presets take their rectangles from it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/text/KivoTypes.h"

struct RDefaultStylePart {
  RLayout Layout;
  bool IsMain = false;
};

struct RDefaultStyle {
  const char* Name;
  // One digit per part: the part's kind.
  const char* Kinds;
  const char* Category;
  bool Tab;
  std::vector<RDefaultStylePart> Parts;

  int32_t PartCount() const { return static_cast<int32_t>(Parts.size()); }
  int32_t PartKind(int32_t PartIndex) const { return Kinds[PartIndex] - '0'; }
};

constexpr int32_t DefaultStyleCount = 29;

const std::array<RDefaultStyle, DefaultStyleCount>& DefaultStyles();
// Null outside 0 to DefaultStyleCount - 1.
const RDefaultStyle* DefaultStyle(int32_t StyleNo);
// The part PartIndex of built-in style StyleNo; null when there is none.
const RDefaultStylePart* DefaultStylePart(int32_t StyleNo, int32_t PartIndex);
// The index of the built-in style with exactly this name (letter case counts); -1 when none.
int32_t IndexOfDefaultStyleName(const std::string& Name);
