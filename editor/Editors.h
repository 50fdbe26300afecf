// The memo editor as a windowed control: the editor view and style inside the base control, plus
// what needs the window: the system caret, the focus, the input method, typed characters, the
// wheel commands of the writing direction, the style's background picture, scroll-bar and
// input-method settings, and the view's events relayed as the control's own. The whole text can
// be read and written as one string, optionally carrying an editor style in a block at its end.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/view/BaseControls.h"
#include "editor/EditorStyles.h"
#include "editor/EditorViews.h"

class TEditor : public TBaseControl {
public:
  explicit TEditor(TControl* AOwner);
  TEditor(TControl* AOwner, TDataItemClass StyleClass, TBaseViewClass ViewClass);
  ~TEditor() override;

  TEditorView* GetView() const { return static_cast<TEditorView*>(FView); }
  TEditorStyle* GetStyle() const { return static_cast<TEditorStyle*>(FStyle); }

  // NewSlot: a new document becomes current first (the others stay). Then NewDocumentName
  // empties the buffer, any other name loads that file (nothing when it does not exist).
  void OpenFile(const std::string& FileName, bool NewSlot);
  // The paragraphs of the current buffer joined by CR LF, no line break after the last.
  void GetText(std::string& S) const;
  void SetText(const std::string& S);
  // A text that ends with the lines "@@@", style lines, "@@@" and a line break hands that style
  // to the control and loses the block.
  void ApplyBottomStyleBlock();
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool GetBottomStyleInfo() const { return FBottomStyleInfo; }
  void SetBottomStyleInfo(bool Value) { FBottomStyleInfo = Value; }

  void UpdateContents() override;
  void ViewOffsetChange(TObject* Sender) override;
  void ViewRatioChange(TObject* Sender) override;
  void StyleChanging(TDataItem* Sender, int32_t ValueNo) override;
  void ReflectScrollBars() override;
  void StyleChanged(TDataItem* Sender, int32_t ValueNo) override;
  void RatioChanged() override;
  void BeginResize() override;
  void EndResize(bool Redo) override;

  // The system caret, shown only while the view does not draw a caret of its own.
  void CreateSystemCaret(TPoint Size);
  void DestroySystemCaret(bool Force);
  void RecreateCaret();
  void ShowSystemCaret();
  void HideSystemCaret();
  void UpdateCaret();
  bool GetCaretCreated() const { return FCaretCreated; }

  // The composition of the input method: font and place at the caret.
  void SetImeCompositionFont();
  void SetImeWindowPos(TPoint Point);
  void UpdateImeWindowPos();

  void KeyPress(char& Key) override;
  void DoEnter() override;
  void DoExit() override;
  void WMImeStartComposition() override;
  void WMImeComposition(const std::string& Result) override;
  void WMImeEndComposition() override;

  TNotifyEvent OnSetingDone;
  TNotifyEvent OnChanging;
  TNotifyEvent OnChange;
  TNotifyEvent OnJump;
  TNotifyEvent OnModified;
  TWorkingInfoEvent OnWorkingInfo;
  TNotifyEvent OnFileNameChange;
  TNotifyEvent OnHeadingChange;

protected:
  void Resize() override;
  void FontChanged() override;

private:
  bool ResizeLocked() const { return FResizeLockCount > 0; }
  // The view draws its own caret, or there is none to draw.
  bool ViewOwnsCaret() const;
  bool CaretMayShow() const;
  void DocumentResetRelay();
  // The style's background picture: the bitmap loaded from it, or null.
  TBitmap* LoadBackPicture();

  bool FCaretCreated = false;
  int32_t FCaretShowCount = 0;
  bool FImeWasOpen = false;
  bool FReadOnly = false;
  TOwned<TBitmap> FBackBitmap;
  TPoint FCaretSize;
  bool FBottomStyleInfo = false;
};

// The file the style block of a text is written to before it is read.
extern const char* const TempEditorStyleName;
// The picture folder of editor backgrounds below the application-data folder.
extern const char* const EditorImageFolder;
