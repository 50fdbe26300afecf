/*
 * Builds a sidebar title as two labels with the same text that differ only in color and a
 * one-pixel offset; the frame is passed as their owner, the returned struct merely points to them,
 * and SetText changes both to keep them matching.
 */
#include "app/sidebars/FrameTitles.h"

namespace {

TLabel* MakeTitleLabel(TBaseFrame* Frame, const std::string& Text, TColor Color, int32_t Left, int32_t Top) {
  auto* label = New<TLabel>(Frame);
  label->Font.SetName("メイリオ");
  label->Font.SetHeight(-12);
  label->Font.SetColor(Color);
  label->SetCaption(Text);
  label->SetLeft(Left);
  label->SetTop(Top);
  return label;
}

}  // namespace

void TFrameTitle::SetText(const std::string& Text) {
  Shadow->SetCaption(Text);
  Caption->SetCaption(Text);
}

TFrameTitle MakeFrameTitle(TBaseFrame* Frame, const std::string& Text, TColor ShadowColor, int32_t Left, int32_t Top) {
  TFrameTitle title;
  title.Shadow = MakeTitleLabel(Frame, Text, ShadowColor, Left + 1, Top + 1);
  title.Caption = MakeTitleLabel(Frame, Text, clWhite, Left, Top);
  return title;
}
