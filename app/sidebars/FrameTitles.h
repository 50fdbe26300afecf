// The title of a sidebar: its caption in white over a shadow one pixel lower right, in the
// "メイリオ" face 12 pixels high.
#pragma once

#include <string>

#include "app/controls/BaseFrames.h"
#include "platform/controls/StdCtrls.h"

struct TFrameTitle {
  TLabel* Shadow = nullptr;
  TLabel* Caption = nullptr;
  void SetText(const std::string& Text);
};

// Puts the two labels at Left, Top of Frame.
TFrameTitle MakeFrameTitle(TBaseFrame* Frame, const std::string& Text, TColor ShadowColor, int32_t Left = 8,
                           int32_t Top = 4);
