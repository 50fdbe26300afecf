/*
 * Ties an editing view and its style to a window. The constructor wires the view's events to this
 * control, while style changes, focus, sizing, keys and input-method messages arrive through the
 * overrides. Many of these paths meet in UpdateCaret, which measures the view's caret and creates,
 * moves, shows or hides the system caret to match. The caret's state lives in FCaretCreated,
 * FCaretShowCount and FCaretSize, so it may only be changed through the methods here. Text goes
 * straight into the view's line list.
 */
#include "editor/Editors.h"

#include <algorithm>

#include "platform/system/AppPaths.h"
#include "platform/controls/Carets.h"
#include "foundation/drawing/DrawUtils.h"
#include "foundation/model/Files.h"
#include "platform/system/Processes.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"

const char* const TempEditorStyleName = "TempKivoEditorStyle.kes";
const char* const EditorImageFolder = "Tarnwick/KivoEditor2/Image/";

namespace {

// The line that opens and closes a style block.
const char* const StyleBlockMarker = "@@@";

}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation

TEditor::TEditor(TControl* AOwner) : TEditor(AOwner, TDataItemClass::Of<TEditorStyle>(), ViewClassOf<TEditorView>()) {}

// The event names inside the lambdas are this control's own members, not the view's. Each is
// tested when the event fires, so handlers may be assigned or cleared at any time after
// construction.
TEditor::TEditor(TControl* AOwner, TDataItemClass StyleClass, TBaseViewClass ViewClass)
    : TBaseControl(AOwner, StyleClass, ViewClass) {
  SetImeMode(imDontCare);
  FVScrollBar->SetVisible(true);
  TEditorView* view = GetView();
  // The system draws its caret directly on the window, so painting under a visible one would leave
  // remnants of it.
  view->OnPainting = [this](TObject*) { HideSystemCaret(); };
  view->OnPainted = [this](TObject*) { ShowSystemCaret(); };
  view->OnCaretMoving = nullptr;
  view->OnCaretMove = [this](TObject*) {
    // Overwrite mode asks for a new caret on every move; otherwise UpdateCaret keeps the existing
    // one while its size stays the same.
    if (GetView()->GetOverwrite()) RecreateCaret();
    else UpdateCaret();
    if (OnJump) OnJump(this);
  };
  // This hide is undone by ViewOffsetChange, whose UpdateCaret shows the caret at its new place.
  view->OnOffsetChanging = [this](TObject*) { HideSystemCaret(); };
  view->OnOffsetChange = [this](TObject* Sender) { ViewOffsetChange(Sender); };
  view->OnTextChange = [this](TObject*) {
    if (OnChange) OnChange(this);
  };
  view->OnTextChanging = [this](TObject*) {
    if (OnChanging) OnChanging(this);
  };
  view->OnDocumentReset = [this](TObject*) { DocumentResetRelay(); };
  view->OnModifiedChange = [this](TObject*) {
    if (OnModified) OnModified(this);
  };
  view->OnWorkingInfo = [this](TObject*, int32_t Status, int32_t Index, bool& Cancel) {
    if (OnWorkingInfo) OnWorkingInfo(this, Status, Index, Cancel);
  };
  view->OnFileNameChange = [this](TObject*) {
    if (OnFileNameChange) OnFileNameChange(this);
  };
  view->OnHeadingChange = [this](TObject*) {
    if (OnHeadingChange) OnHeadingChange(this);
  };
  SetWantTabs(true);
}

// StyleChanged hands the view a raw pointer to FBackBitmap, and the base class that holds the view
// is destroyed after this class's members.
TEditor::~TEditor() {
  // The view lets go of the picture before it goes.
  if (FView) GetView()->SetBackgroundBitmap(nullptr);
  FBackBitmap.reset();
}

// The scroll position is settled before the caret is measured, and OnSetingDone comes last so that
// its handler finds the control finished.
void TEditor::DocumentResetRelay() {
  UpdateScrollPos();
  Repaint();
  RecreateCaret();
  if (OnSetingDone) OnSetingDone(this);
}

// ---------------------------------------------------------------------------------------------
// Text and documents

void TEditor::OpenFile(const std::string& FileName, bool NewSlot) {
  TEditorView* view = GetView();
  if (NewSlot) {
    // The added document becomes current, so GetLines is asked again afterwards and the style goes
    // to the new buffer.
    view->GetDocuments()->AddDocument(std::string());
    view->GetLines()->SetStyle(GetStyle());
  }
  if (FileName == NewDocumentName) view->GetLines()->NewDocument();
  else if (!FileName.empty()) view->GetLines()->LoadFromFile(FileName);
}

void TEditor::GetText(std::string& S) const { S = GetView()->GetLines()->GetTextStr(); }

void TEditor::SetText(const std::string& S) {
  GetView()->GetLines()->SetTextStr(S);
  GetView()->Invalidate();
  if (FBottomStyleInfo) ApplyBottomStyleBlock();
}

void TEditor::ApplyBottomStyleBlock() {
  TEditList* lines = GetView()->GetLines();
  const int32_t n = lines->GetCount();
  // The closing marker must be followed by the empty line of a final line break, nothing else.
  if (n < 3 || lines->Get(n - 2) != StyleBlockMarker || !lines->Get(n - 1).empty()) return;
  // Searching upward takes the nearest marker as the opening one, so an earlier "@@@" stays
  // ordinary text. An empty block is allowed.
  int32_t k = n - 3;
  while (k >= 0 && lines->Get(k) != StyleBlockMarker) --k;
  if (k < 0) return;
  std::string folder;
  GetTempFolder(folder);
  if (folder.empty()) return;
  const std::string fileName = folder + TempEditorStyleName;
  TOwned<TStringList> block(New<TStringList>());
  for (int32_t i = k + 1; i <= n - 3; ++i) block->Add(lines->Get(i));
  block->SaveToFile(fileName);
  ProcessMessages();
  TOwned<TEditorStyle> style(static_cast<TEditorStyle*>(TDataItemClass::Of<TEditorStyle>().Create(nullptr)));
  style->LoadFromFile(fileName, std::string());
  AssignStyle(style.get());
  // Deleting from the bottom keeps the remaining indices valid.
  for (int32_t i = n - 1; i >= k; --i) lines->Delete(i);
  // A document never has fewer than one paragraph.
  if (lines->GetCount() == 0) lines->AddEmptyLine();
  GetView()->DocumentReset(nullptr);
}

// The caret and typing code ask the view, not FReadOnly, so the two must change together.
void TEditor::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  GetView()->SetReadOnly(Value);
  FReadOnly = Value;
}

void TEditor::UpdateContents() { GetView()->GetLines()->NewDocument(); }

// ---------------------------------------------------------------------------------------------
// Typing and the input method

void TEditor::KeyPress(char& Key) {
  // The base handler gets Key by reference and may change it, so the character is read afterwards.
  TBaseControl::KeyPress(Key);
  const auto c = static_cast<unsigned char>(Key);
  TEditorView* view = GetView();
  if (view->IsReadOnly()) return;
  // Only single-byte characters are typed here: printable ASCII and the range holding code page
  // 932's half-width katakana. Lead bytes of double-byte characters fall outside it; input-method
  // text arrives whole in WMImeComposition. Other control characters return with Key untouched.
  if (c == '\t') view->InsertAtCaret("\t", true, false, false);
  else if (c == '\r') view->InsertAtCaret("\r\n", false, false, false);
  else if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xDF)) view->InsertAtCaret(std::string(1, Key), true, false, false);
  else return;
  // A zero Key marks the character as used up.
  Key = 0;
  SetCursor(crNone);
}

// Font and position are set before the base handler runs, so the composition starts at the caret
// in the text's own font.
void TEditor::WMImeStartComposition() {
  if (GetStyle()->Shown(eiCaret)) GetView()->SetImeComposing(true);
  HideSystemCaret();
  SetImeCompositionFont();
  UpdateImeWindowPos();
  TBaseControl::WMImeStartComposition();
}

void TEditor::WMImeComposition(const std::string& Result) {
  TBaseControl::WMImeComposition(Result);
  // A composition message without a result has nothing to insert yet.
  if (Result.empty()) return;
  GetView()->InsertAtCaret(Result, true, false, false);
  UpdateImeWindowPos();
}

void TEditor::WMImeEndComposition() {
  TBaseControl::WMImeEndComposition();
  ShowSystemCaret();
  if (GetStyle()->Shown(eiCaret)) GetView()->SetImeComposing(false);
}

void TEditor::SetImeCompositionFont() {
  TEditorView* view = GetView();
  view->SetCanvasFont(GetStyle()->Info(eiNormal), GetStyle()->FVertical, view->GetFontHeight(), false);
  TBaseControl::SetImeCompositionFont(view->GetDrawCanvas()->Font);
}

void TEditor::SetImeWindowPos(TPoint Point) {
  if (!FParent) return;
  // The font height may be negative, hence the absolute value: a height of -16 moves X from 100 to
  // 116.
  if (GetStyle()->FVertical) Point.X += std::abs(GetView()->GetFontHeight());
  SetImeCompositionWindow(Point);
}

void TEditor::UpdateImeWindowPos() {
  if (!FParent) return;
  TPoint point;
  GetView()->GetImeCaretPoint(point);
  SetImeWindowPos({point.X + FBorderWidth, point.Y + FBorderWidth});
}

// ---------------------------------------------------------------------------------------------
// Focus and the system caret

void TEditor::DoEnter() {
  TBaseControl::DoEnter();
  UpdateCaret();
  if (FImeWasOpen) OpenIme(Handle());
}

// Focus may already be gone here, so the caret is destroyed by force. The input method's state is
// kept for the next DoEnter.
void TEditor::DoExit() {
  TBaseControl::DoExit();
  DestroySystemCaret(true);
  FImeWasOpen = GetImeOpenStatus(Handle());
}

bool TEditor::ViewOwnsCaret() const { return GetView()->IsReadOnly() || GetStyle()->Shown(eiCaret); }

// Guards creating, showing and placing the caret. Hiding does not ask for the focus, because it
// must still work while the focus is leaving.
bool TEditor::CaretMayShow() const { return Showing() && !ResizeLocked() && Focused() && !ViewOwnsCaret(); }

void TEditor::CreateSystemCaret(TPoint Size) {
  if (!CaretMayShow()) return;
  ::CreateCaret(this, Size.X, Size.Y);
  FCaretCreated = true;
  FCaretSize = Size;
  // A new system caret starts hidden, so the count starts at zero and ShowSystemCaret raises it to
  // one.
  FCaretShowCount = 0;
  ShowSystemCaret();
}

void TEditor::DestroySystemCaret(bool Force) {
  if (!Showing() || ResizeLocked() || !(Focused() || Force)) return;
  HideSystemCaret();
  if (FCaretCreated) ::DestroyCaret();
  FCaretCreated = false;
}

void TEditor::RecreateCaret() {
  if (!Showing() || ResizeLocked() || !Focused()) return;
  DestroySystemCaret(false);
  UpdateCaret();
}

// The system adds up hide calls, so FCaretShowCount stays at 0 or 1 and every HideCaret is matched
// by one ShowCaret.
void TEditor::ShowSystemCaret() {
  if (!CaretMayShow() || !FCaretCreated || FCaretShowCount > 0) return;
  ::ShowCaret(this);
  ++FCaretShowCount;
}

void TEditor::HideSystemCaret() {
  if (!Showing() || ViewOwnsCaret() || ResizeLocked() || !FCaretCreated || FCaretShowCount == 0) return;
  ::HideCaret(this);
  --FCaretShowCount;
}

void TEditor::UpdateCaret() {
  if (!CaretMayShow()) return;
  TEditorView* view = GetView();
  TRect caret;
  view->GetCurrentCaretRect(caret);
  // A caret cut by the window edge gets the visible size: from 90 to 106 in a client area 100 high
  // it becomes 10 tall instead of 16, which forces a new caret below.
  IntersectRects(caret, GetClientRect(), caret);
  const TPoint size{std::max(caret.Width(), 0), std::max(caret.Height(), 0)};
  if (!FCaretCreated || size != FCaretSize) {
    DestroySystemCaret(false);
    CreateSystemCaret(size);
  }
  ::SetCaretPos(caret.Left + FBorderWidth, caret.Top + FBorderWidth);
  // Out of view the caret is only hidden, not destroyed, so it can return without being rebuilt if
  // its size is the same.
  if (RectsOverlap(caret, view->GetClientRect())) ShowSystemCaret();
  else HideSystemCaret();
  UpdateImeWindowPos();
}

// ---------------------------------------------------------------------------------------------
// Layout and style

void TEditor::Resize() {
  if (!FParent || ResizeLocked()) {
    TBaseControl::Resize();
    return;
  }
  DestroySystemCaret(false);
  TBaseControl::Resize();
  UpdateCaret();
}

// Once resizing is locked the caret methods do nothing, so the caret has to go before the base
// call.
void TEditor::BeginResize() {
  DestroySystemCaret(false);
  TBaseControl::BeginResize();
}

// The caret and wheel commands wait for the base call, since both updates return early while
// resizing is locked.
void TEditor::EndResize(bool Redo) {
  TBaseControl::EndResize(Redo);
  UpdateCaret();
  RatioChanged();
}

// The new style may let the view draw the caret. UpdateCaret would then return at once and leave
// the old system caret standing, so it is removed beforehand.
void TEditor::StyleChanging(TDataItem*, int32_t) { DestroySystemCaret(false); }

void TEditor::ViewOffsetChange(TObject* Sender) {
  UpdateCaret();
  TBaseControl::ViewOffsetChange(Sender);
}

void TEditor::ViewRatioChange(TObject* Sender) {
  TBaseControl::ViewRatioChange(Sender);
  RecreateCaret();
}

void TEditor::FontChanged() {
  GetStyle()->SetFont(&Font);
  TBaseControl::FontChanged();
}

void TEditor::ReflectScrollBars() {
  TBaseControl::ReflectScrollBars();
  TEditorStyle* s = GetStyle();
  SetWantTabs(s->Shown(eiTab));
  // With lines fitted to the window, only the bar along which lines follow each other is needed:
  // horizontal for vertical writing, vertical otherwise.
  const bool fitted = s->FColumnCountAuto || (s->FColumnCount > 0 && s->FFontSizeAuto);
  if (!s->GetPaperVisible() && fitted) {
    FHScrollBar->SetVisible(s->FVertical && s->GetHScrollBarVisible());
    FVScrollBar->SetVisible(!s->FVertical && s->GetVScrollBarVisible());
  }
  // Comparing with the current mode switches the input method only when the setting changes, so
  // repeated calls do not override what the user chose meanwhile.
  if (s->FImeControl == 0) {
    SetImeMode(imDontCare);
  } else if (s->FImeControl == 1 && GetImeMode() != imOpen) {
    SetImeMode(imOpen);
    if (Showing()) OpenIme(Handle());
  } else if (s->FImeControl == 2 && GetImeMode() != imClose) {
    SetImeMode(imClose);
    if (Showing()) CloseIme(Handle());
  }
}

TBitmap* TEditor::LoadBackPicture() {
  const std::string& name = GetStyle()->FBackBmp;
  if (name.empty()) return nullptr;
  std::string appData;
  GetAppDataFolder(appData);
  // The first existing path wins: the name as given, then the application-data picture folder,
  // then the program folder.
  const std::string candidates[] = {name, appData + EditorImageFolder + name, ProgramFolder() + name};
  const auto found = std::find_if(std::begin(candidates), std::end(candidates),
                                  [](const std::string& Path) { return FileExists(Path); });
  if (found == std::end(candidates)) return nullptr;
  const std::string ext = LowerCase(ExtractFileExt(*found));
  if (ext != ".bmp" && ext != ".jpg") return nullptr;
  // The bitmap object is reused, so a pointer the view already holds stays valid across reloads.
  if (!FBackBitmap) FBackBitmap.reset(New<TBitmap>());
  if (ext == ".bmp") FBackBitmap->LoadFromFile(*found);
  else FBackBitmap->LoadFromJpegFile(*found);
  return FBackBitmap.get();
}

void TEditor::StyleChanged(TDataItem* Sender, int32_t ValueNo) {
  TBaseControl::StyleChanged(Sender, ValueNo);
  TEditorView* view = GetView();
  // A null result covers an empty name, a missing file and an unsupported extension; all of them
  // remove the picture shown so far.
  if (TBitmap* picture = LoadBackPicture()) view->SetBackgroundBitmap(picture);
  else if (view->GetBackgroundBitmap()) view->SetBackgroundBitmap(nullptr);
  Update();
  UpdateCaret();
  RatioChanged();
}

// The choice depends on the style and on whether a page fits the client height, so it is repeated
// after style changes and resizing. Horizontal writing without paper or page roll, for example,
// gets commands 2 and 1, 37 and 36 with Ctrl, and the system's wheel line count.
void TEditor::RatioChanged() {
  if (ResizeLocked()) return;
  TEditorView* view = GetView();
  TEditorStyle* s = GetStyle();
  struct RWheel {
    int32_t Up, Down, CtrlUp, CtrlDown;
    bool SystemLines;
  };
  RWheel w;
  if (s->GetPaperVisible()) {
    if (!s->GetPaperTileVertical() && view->GetPageAreaHeight() <= view->GetClientHeight()) w = {4, 3, 2, 1, false};
    else w = {2, 1, 4, 3, true};
  } else if (s->FPageRoll) {
    w = {34, 35, 0, 0, false};
  } else if (!s->FVertical) {
    w = {2, 1, 37, 36, true};
  } else {
    w = {4, 3, 39, 38, true};
  }
  FWheelUpCommand = w.Up;
  FWheelDownCommand = w.Down;
  FCtrlWheelUpCommand = w.CtrlUp;
  FCtrlWheelDownCommand = w.CtrlDown;
  FWheelLines = w.SystemLines ? WheelScrollLines() : 1;
}
