// Editing of the memo text: typing, deleting, the clipboard, conversions, hard wrapping and
// joining, and searching.
#include "EditorViews.h"

void TEditorView::InsertAtCaret(const std::string&, bool, bool, bool) {}
void TEditorView::DeleteForward(int32_t) {}
void TEditorView::DeleteBackward(int32_t) {}
void TEditorView::CopyToClipboard(int32_t) {}
void TEditorView::CutToClipboard(int32_t) {}
void TEditorView::PasteFromClipboard() {}
void TEditorView::ToggleOverwrite() {}
void TEditorView::ConvertText(int32_t, int32_t) {}
void TEditorView::FixLineBreaks(int32_t, int32_t) {}
void TEditorView::JoinParagraphs(int32_t) {}
void TEditorView::Find(const std::string&, bool, bool, int32_t, int32_t, bool, TPoint& FoundPos) { FoundPos = {-1, -1}; }
void TEditorView::FindNext() {}
void TEditorView::FindPrevious() {}
void TEditorView::ClearFindText() {}
void TEditorView::DoTextChanging() {}
void TEditorView::DoTextChange() {}
void TEditorView::WMCut() {}
void TEditorView::WMCopy() {}
void TEditorView::WMPaste() {}
int32_t TEditorView::WMGetText(int32_t, char*) const { return 0; }
int32_t TEditorView::WMGetTextLength() const { return 0; }
