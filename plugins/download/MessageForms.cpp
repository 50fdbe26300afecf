/*
 * Keeps a single notice window behind a file-wide pointer. Showing makes the window on first use
 * and refits it to each new text, hiding leaves it in place for the next one, and after freeing a
 * later show makes a new one.
 */
#include "plugins/download/MessageForms.h"

#include <memory>

#include "app/controls/MemoLabels.h"
#include "foundation/view/MessageBoxes.h"

namespace {

constexpr TColor MessageColor = 4102025;
constexpr int32_t MessageMargin = 16;
const char MessageFontName[] = "メイリオ";
constexpr int32_t MessageFontSize = 9;

std::unique_ptr<TMessageForm> TheMessageForm;

}  // namespace

TMessageForm::TMessageForm() {
  SetBorderStyle(bsBorderless);
  Position = poScreenCenter;
  Color = MessageColor;
  FLabel = New<TMemoLabel>(this);
  FLabel->SetParent(this);
  FLabel->SetWordrap(true);
  FLabel->SetAutoSize(true);
  FLabel->SetTransparent(true);
  FLabel->SetColor(MessageColor);
  FLabel->Font.SetName(MessageFontName);
  FLabel->Font.SetSize(MessageFontSize);
  FLabel->Font.SetColor(clWhite);
  FLabel->SetFrameShape(2);
  FLabel->SetRoundWidth(8);
}

void TMessageForm::ShowText(const std::string& Text) {
  // The caption goes in first, because the window is sized from the label: one 200 wide gives a
  // client width of 200 + 2 * 16 = 232.
  FLabel->SetCaption(Text);
  FLabel->SetLeft(MessageMargin);
  FLabel->SetTop(MessageMargin);
  SetClientWidth(FLabel->GetWidth() + 2 * MessageMargin);
  SetClientHeight(FLabel->GetHeight() + 2 * MessageMargin);
  Show();
}

TMessageForm* MessageForm() { return TheMessageForm.get(); }

void ShowMessageWindow(const std::string& Text) {
  if (!TheMessageForm) TheMessageForm = std::make_unique<TMessageForm>();
  TheMessageForm->ShowText(Text);
}

void HideMessageWindow() {
  if (TheMessageForm) TheMessageForm->Hide();
}

void ShowMessageFor(const std::string& Text, uint32_t Ms) {
  ShowMessageWindow(Text);
  WaitWithMessages(Ms);
  // The pointer is tested again here, so a window freed while messages were handled is not
  // touched.
  HideMessageWindow();
}

void FreeMessageWindow() { TheMessageForm.reset(); }
