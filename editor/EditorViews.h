// The view of the memo editor: the text buffer of the current document drawn with an editor style
// in horizontal or vertical writing, in one or more columns per page, on screen or on paper. This
// half holds the page, column and line geometry, the line statuses with the character metrics and
// hit testing, and the caret and the selection with their moves, bookmarks and per-document state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/view/BaseViews.h"
#include "editor/EditListInfos.h"
#include "editor/EditLists.h"
#include "editor/EditorLineStatuses.h"
#include "editor/EditorStyles.h"
#include "editor/EditorUndos.h"
#include "platform/controls/Hints.h"
#include "foundation/drawing/Screens.h"

// Where a display line lies: its page, its column and the rectangles of both.
struct RLineLocation {
  int32_t PageNo = 0;
  int32_t PageTopLine = 0;
  int32_t ColumnNo = 0;
  int32_t ColumnTopLine = 0;
  int32_t LineInPage = 0;
  int32_t LineInColumn = 0;
  TRect PageClientRect;
  TRect ColumnRect;
};

// The flags of a column status.
enum : int32_t {
  lfCaretLine = 1, lfHeading, lfSerifu, lfIndent, lfZenkakuSpace, lfHankakuSpace, lfTab, lfKeisen, lfVerticalRow,
  lfKeyWord, lfMail, lfUrl, lfFind, lfSelect
};

// The kinds of a hit.
enum : int32_t { hkNoHit = 0, hkLineInfo, hkText, hkUrl, hkMail, hkFootNoteMark, hkSelection };

// The entries of the application's cursor table the view fills.
constexpr TCursor crVerticalIBeam = 1;
constexpr TCursor crReverseArrow = 2;

// ---------------------------------------------------------------------------------------------
// Mouse, drag and drop, hints, links and commands: the hit record kept from a mouse press.
struct REditorHit {
  int32_t Kind = hkNoHit;
  TRect Rect;
  int32_t Char = 0;
  int32_t Line = -1;
};

class TEditorView : public TBaseView, public TEditorUndoView {
public:
  // -------------------------------------------------------------------------------------------
  // Mouse, drag and drop, hints, links, commands, header and footer codes, style changes.
  // The cursor for the thing under the client point.
  void UpdateCursor(TPoint Point);
  // Opens the link (Mail: the mail address) at the pressed position through the desktop.
  void OpenLinkAtMouse(bool Mail);
  // Moves (Ctrl held: copies) the selection to the caret at the end of a drag of it.
  void DropSelection();
  int32_t KeyToCommandNo(uint16_t Key, TShiftState Shift) override;
  // True when the command was the view's.
  bool ExecuteCommand(int32_t CommandNo, int32_t Param) override;
  void StyleChanging(TDataItem* Sender, int32_t ValueNo) override;
  void StyleChange(TDataItem* Sender, int32_t ValueNo) override;
  void DoEndDrag(TObject* Target, int32_t X, int32_t Y) override;
  const REditorHit& GetDownHit() const { return FDownHit; }
  TPoint GetDownPos() const { return FDownPos; }
  bool GetDragPending() const { return FDragPending; }

protected:
  void DoMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void DoMouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void DoMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void DoClick() override;
  void DoDblClick() override;
  bool CanBeginDrag() override;
  void DoDragOver(TObject* Source, int32_t X, int32_t Y, TDragState State, TCursor& Cursor, bool& Accept) override;
  void DoHintShow(TPoint CursorPos, TCMHintShow& Message) override;
  void GetHeaderFooterText(char Code, int32_t PageNo, std::string& Text) override;
  void UpdateStyle() override;

private:
  // The buffer notifications of every document reach the view's events.
  void RelayBufferEvents();
  void ArrowCommand(int32_t CommandNo);
  // Runs one command of the view's table; false for a number outside it.
  bool RunCommand(int32_t CommandNo);
  // Whole display lines from the pressed line to the line under Point.
  void SelectLinesTo(const TPoint& Point);
  // The heading texts of the page for the header and footer.
  std::string PageHeadings(int32_t PageNo) const;
  REditorHit HitAt(const TPoint& Point);

  REditorHit FDownHit;
  TPoint FDownPos{1, 0};

public:
  // -------------------------------------------------------------------------------------------

  TEditorView(TControl* AOwner, TDataItemClass StyleClass, TBaseStyle* Style);
  explicit TEditorView(TControl* AOwner);
  ~TEditorView() override;

  TEditorStyle* EditorStyle() const { return static_cast<TEditorStyle*>(FStyle); }
  TEditListInfoList* GetDocuments() const { return FDocuments.get(); }
  TEditorUndo* GetUndo() const { return FUndo; }

  // Layout values.
  int32_t GetCharsPerLine() const { return FCharsPerLine; }
  int32_t GetLinesFit() const { return FLinesFit; }
  int32_t GetPageLines() const { return FPageLines; }
  int32_t GetCellWidth() const { return FCellWidth; }
  int32_t GetCharSize() const { return FCharSize; }
  int32_t GetFontHeight() const { return FFontHeight; }
  int32_t GetLinePitch() const { return FLinePitch; }
  int32_t GetLineInfoWidth() const { return FLineInfoWidth; }
  int32_t GetLineRemainder() const { return FLineRemainder; }
  int32_t GetColumnRemainder() const { return FColumnRemainder; }
  int32_t GetWrapWidth() const { return FWrapWidth; }
  TPoint GetScrollMargins() const { return {FScrollMarginX, FScrollMarginY}; }
  const std::vector<RBounds>& GetColumnRects() const { return FColumnRects; }
  int32_t GetLinesPerColumn() const;
  int32_t GetLinesPerPage() const;
  void GetColumnRect(int32_t PageNo, int32_t ColumnNo, TRect& Rect) const;
  void GetLineLocation(int32_t Line, RLineLocation& Location) const;
  int32_t GetFirstLine(int32_t PageNo, int32_t ColumnNo) const;
  void GetLineRange(int32_t PageNo, int32_t ColumnNo, int32_t& Last, int32_t& First) const;
  int32_t GetLinePitch(int32_t Line) const;
  int32_t GetLinesExtent(int32_t FirstLine, int32_t LastLine) const;
  int32_t GetGapLineOffset() const;
  void GetLineRect(int32_t Line, TRect& Rect) const;
  void UpdateWrapping();
  // Puts the text's font on the canvas the buffer measures by, when that is the screen's.
  void MeasureWithNormalFont();
  void BeginKeepCaret();
  void EndKeepCaret();
  void BeginResize() override;
  void EndResize(bool Redo) override;

  // Line statuses, metrics and hit testing.
  TEditorLineStatusList* GetLineStatuses() const { return FLineStatuses.get(); }
  TEditorLineStatus* GetLineStatus(int32_t Line, const std::string& Text, bool Force);
  void BuildLineStatus(TEditorLineStatus* Status, int32_t Line, std::string Text);
  int32_t GetCharWidth(const std::string& Text, int32_t Index);
  int32_t GetWidthAdjust(const std::string& Text);
  int32_t GetCharAdvance(int32_t Line, int32_t Index);
  int32_t GetCharsExtent(int32_t Line, int32_t First, int32_t Last);
  void GetCharPoint(const TPoint& Pos, bool TextSide, TPoint& Point, bool LineSide);
  void FindColumnAt(const TPoint& Point, int32_t& PageNo, TRect& ColumnRect, int32_t& ColumnNo) const;
  void GetPosAtPoint(const TPoint& Point, TPoint& Pos);
  bool IsBlockCaret() const;
  void GetCaretRect(const TPoint& Pos, TRect& Rect);
  void GetCurrentCaretRect(TRect& Rect) { GetCaretRect(FCaret, Rect); }
  void GetImeCaretPoint(TPoint& Point);
  void HitTest(TPoint Point) override;
  int32_t GetHitKind() const { return FHitKind; }
  TPoint GetHitPos() const { return {FHitChar, FHitLine}; }
  TRect GetHitRect() const { return FHitRect; }

  // Line numbers and ruled lines.
  void GetLineInfoText(int32_t Line, std::string& Text) const;
  bool IsBeforeHeadingBox(int32_t Line) const;
  bool IsAfterHeadingBox(int32_t Line) const;
  void DrawLineInfo(int32_t Line, bool IsCaretLine, TRect ClipRect, const TRect& Rect);
  void DrawGapLine(int32_t Line, const TViewInfo* NextLineViewInfo, const TViewInfo* LineViewInfo, TRect ClipRect,
                   const TRect& Rect);
  void DrawColumn(int32_t PageNo, int32_t ColumnNo, TRect ClipRect, const TRect& ColumnRect);
  void DrawLine(int32_t Line, const TRect& LineRect, TRect ClipRect);
  void DrawSpan(const std::string& Text, uint16_t Flags, TRect ClipRect, const TRect& SpanRect, int32_t FirstChar,
                int32_t Line);
  void MakeSpanViewInfo(uint16_t Flags);
  const TViewInfo* GetSpanViewInfo() const { return FSpanViewInfo.get(); }
  void FillLineBand(int32_t From, int32_t To, const TRect& ClipRect, const TRect& LineRect, TColor Color);
  void FillBackground(TRect Rect, const TRect& ClipRect);
  void DrawCrossLine(int32_t Offset, const TViewInfo* ViewInfo, const TRect& ClipRect, const TRect& LineRect);
  void DrawLineEndMark(int32_t Kind, TColor PenColor, const TRect& ClipRect, const TRect& Rect, TColor BackColor);
  void DrawCaret(const TRect& ClipRect);
  void TextOutWithAdvances(const std::string& Text, TRect Rect, bool Opaque, const int32_t* Advances, int32_t Y,
                           int32_t X);
  void DrawDecoration(const TViewInfo* ViewInfo, const TViewInfo* BackViewInfo, const TRect& ClipRect,
                      const TRect& Rect);

  // ---- Ruby, emphasis marks and footnote marks beside the text; the background picture ----
  void DrawRubi(const std::string& ParagraphText, int32_t Line, const TViewInfo* LineViewInfo, TRect ClipRect,
                const TRect& Rect);
  void DrawBoten(const std::string& ParagraphText, int32_t Line, const TViewInfo* LineViewInfo, TRect ClipRect,
                 const TRect& Rect);
  void DrawFootNoteMarks(const std::string& LineText, int32_t Line, const TViewInfo* LineViewInfo,
                         const TRect& ClipRect, const TRect& Rect);
  void GetFootNoteMarkRects(int32_t Line, TRects& Rects);
  // The second passes of the bull's-eye and hollow sesame marks, drawn over the first ones.
  void DrawBullsEyeOverlay(TCanvas* Canvas, const TRect& ClipRect, const std::string& Marks, const int32_t* Advances,
                           int32_t Factor, int32_t Y, int32_t X);
  void DrawHollowSesameOverlay(TCanvas* Canvas, const TRect& ClipRect, const std::string& Marks,
                               const int32_t* Advances, int32_t Factor, int32_t Y, int32_t X);
  void DrawBackBitmap(const TRect& Rect);
  // Text sits at the far side of its line box when ruby, emphasis or footnote marks need the room.
  void UpdateAnnotationRoom();
  bool GetAnnotationRoom() const { return FAnnotationRoom; }

  // Caret and selection.
  TPoint GetCaret() const { return FCaret; }
  TPoint GetSelectAnchor() const { return FSelectAnchor; }
  TPoint GetSelectEnd() const { return FSelectEnd; }
  bool GetSelected() const { return FSelected; }
  bool GetBoxSelect() const { return FBoxSelect; }
  bool GetExtending() const { return FExtending; }
  bool GetStickySelect() const { return FStickySelect; }
  bool GetOverwrite() const { return FOverwrite; }
  void SetOverwrite(bool Value) { FOverwrite = Value; }
  void SetLastShift(TShiftState Value) { FLastShift = Value; }
  const TPoints& GetBookmarks() const { return FBookmarks; }
  bool IsReadOnly() const;
  void SetReadOnly(bool Value);
  void SetCaret(TPoint Pos, int32_t Direction, bool RecordJump, bool KeepScroll, int32_t ScrollMode);
  void MoveCaret(int32_t DX, int32_t DY, int32_t ScrollMode, int32_t Direction);
  void SetCaretAtPoint(const TPoint& Point, bool KeepScroll);
  void SetCaretAtMouse(TPoint Point);
  void AdjustCursorHotSpot(TPoint& Point) const;
  void PrevChar() { MoveCaret(-1, 0, 0, 1); }
  void NextChar() { MoveCaret(1, 0, 0, 2); }
  void PrevLine() { MoveCaret(0, -1, 0, 3); }
  void NextLine() { MoveCaret(0, 1, 0, 4); }
  void PrevPage() { MoveCaret(0, -FLinesPerPage, 0, 3); }
  void NextPage() { MoveCaret(0, FLinesPerPage, 0, 4); }
  void PrevWord();
  void NextWord();
  void LineStart();
  void LineEnd();
  void TextStart();
  void TextEnd();
  bool ScrollToCaret(int32_t ScrollMode);
  void ScrollByKeepCaret(int32_t DX, int32_t DY);
  void ScrollDirectionKeepCaret(int32_t Direction);
  void ScrollForwardDot();
  void ScrollBackDot();
  void ScrollForwardLine();
  void ScrollBackLine();
  void ScrollBackPage();
  void ScrollForwardPage();
  void GetSelection(TPoint& First, TPoint& Last) const;
  void GetRangeByKind(const TPoint& Pos, int32_t Kind, TPoint& First, TPoint& Last) const;
  void SetExtending(bool Value);
  void ClearSelection();
  void SelectByKind(int32_t Kind);
  void ToggleStickySelect();
  bool IsInSelection(const TPoint& Pos) const;
  void GetTextByKind(int32_t Kind, std::string& S) const;
  void GetSelectedColumns(const std::string& Text, int32_t Line, int32_t& First, int32_t& Last) const;
  bool IsBreakSelected(int32_t Line) const;
  int32_t BookmarkIndex(int32_t Line) const;
  void ToggleBookmark();
  void RemoveBookmark();
  void ClearBookmarks();
  void SaveDocumentState();
  void LoadDocumentState();
  void DocumentReset(TObject* Sender);
  void RepaintLine(int32_t Line);
  void RepaintLines(int32_t FromLine, int32_t ToLine);
  void RepaintColumns(int32_t Line, int32_t FromCol, int32_t ToCol);
  void RepaintSelection();

  void SetParent(TWinControl* AParent) override { TBaseView::SetParent(AParent); }

  // Editing, clipboard, find and replace. Every change of the text goes through ReplaceText.
  const std::string& GetFindText() const { return FFindText; }
  const std::string& GetClipBoxText() const { return FClipBoxText; }
  void InsertAtCaret(const std::string& Text, bool Typed, bool Box, bool Select);
  void DeleteForward(int32_t Kind);
  void DeleteBackward(int32_t Kind);
  void CopyToClipboard(int32_t Kind);
  void CutToClipboard(int32_t Kind);
  void PasteFromClipboard();
  void ToggleOverwrite();
  void ConvertText(int32_t MapKind, int32_t Kind);
  void FixLineBreaks(int32_t Width, int32_t Kind);
  void JoinParagraphs(int32_t Kind);
  // An empty Text searches for the selection, or without one for the word at the caret.
  void Find(const std::string& Text, bool Forward, bool FromEdge, int32_t Nth, int32_t ScrollMode, bool Select,
            TPoint& FoundPos);
  void FindNext();
  void FindPrevious();
  void ClearFindText();
  void DoTextChanging();
  void DoTextChange();
  // The window-text messages sent to the view.
  void WMCut();
  void WMCopy();
  void WMPaste();
  int32_t WMGetText(int32_t TextMax, char* Buffer) const;
  int32_t WMGetTextLength() const;

private:
  // ---- Editing helpers ----
  // Copies the selection or the unit of Kind at the caret; false when the clipboard failed.
  bool CopyRange(int32_t Kind);
  // Appends empty paragraphs at the end of the text, as an edit of its own, until a box of Text
  // put on display line Row has a line for every row.
  void MakeRowsForBox(int32_t Row, const std::string& Text);
  // The repaint range of a change grown by the ruled lines around heading paragraphs.
  void WidenForHeadingLines(int32_t& First, int32_t& Last) const;
  // The text a repeated search looks for: the last one, else the selection or the word at the caret.
  std::string RepeatSearchText() const;
  // A hit of Text ends on the byte at Pos.
  bool HitEndsAt(const TPoint& Pos, const std::string& Text) const;

public:

  // The background picture (not owned) and the composition of the input method, which hides the
  // view's own caret.
  void SetBackgroundBitmap(TBitmap* Bitmap);
  TBitmap* GetBackgroundBitmap() const { return FBackgroundBitmap; }
  void SetImeComposing(bool Value);
  bool GetImeComposing() const { return FImeComposing; }

  TNotifyEvent OnTextChanging;
  TNotifyEvent OnTextChange;
  TNotifyEvent OnModifiedChange;
  TWorkingInfoEvent OnWorkingInfo;
  TNotifyEvent OnFileNameChange;
  TNotifyEvent OnHeadingChange;

  // What the undo history drives.
  TEditList* GetLines() override { return FLines; }
  void BeginUpdate() override { TBaseView::BeginUpdate(); }
  void EndUpdate(bool Repaint) override { TBaseView::EndUpdate(Repaint); }
  void SetOffset(TPoint Point) override;
  void SetSelecting(bool Value) override;
  void SetCaretPos(const TPoint& Value) override { SetCaret(Value, 0, true, false, 0); }
  void SelectRange(const TPoint& First, const TPoint& Last, bool Box) override;
  TPoint ReplaceText(const RTextReplace& Replace, const std::string& Text) override;
  void DeleteRange(const TPoint& From, const TPoint& To) override;
  void ReformatRange(const TPoint& From, const TPoint& To, int32_t StripCount, const TIntegers* Widths,
                     int32_t Width) override;

  TNotifyEvent OnCaretMoving;
  TNotifyEvent OnCaretMove;
  TNotifyEvent OnDocumentReset;

  // Re-wrap even when the wrap count did not change (around a re-layout after a document change).
  bool FForceWrap = false;

protected:
  void Resize() override;
  void CalcPageLayout(const TRect& ClientRect) override;
  void CalcPageCount(int32_t& PaperCount, int32_t& PageCount, int32_t& StepY, int32_t& StepX, TPoint& AreaSize,
                     TPoint& OffsetLimit) override;
  void CalcVisiblePages() override;
  void DrawPage(int32_t PageNo, const TRect& PageClientRect, const TRect& ClipRect) override;

private:
  bool Vertical() const { return EditorStyle()->FVertical; }
  bool Shown(int32_t ValueID) const { return EditorStyle()->Shown(ValueID); }
  bool Drawable(int32_t ValueID) const { return CanDrawViewInfo(EditorStyle()->Info(ValueID)); }
  bool Placed() const { return FParent != nullptr; }
  // The background colour of Unfilled when it can be drawn, else of Normal.
  TColor UnfilledColor() const;
  // The line closing a block of LineCountInPage lines, along the line's outer edge up to End.
  void DrawPageDivideLine(int32_t Line, const TRect& LineRect, const TRect& ClipRect, int32_t End);
  // The part of a line from From to To along it, less the band of the ruled line across it.
  TRect LineBand(const TRect& LineRect, int32_t From, int32_t To) const;
  // ---- The full pitch of a line ----
  // On the screen a horizontal line's rectangle stops one row short of the next line; that row
  // still belongs to the line, which paints and repaints it with its own background.
  TRect LinePitchRect(const TRect& LineRect) const;
  TViewInfo* Info(int32_t ValueID) const { return EditorStyle()->Info(ValueID); }
  // The line through a run of ruled-line characters.
  void DrawKeisenLine(bool Selected, const TRect& ClipRect, const TRect& SpanRect);
  // The lines above and below a heading paragraph that fall on this line.
  void DrawHeadingBoxLines(int32_t Line, const TRect& ClipRect, const TRect& Rect);
  // The squares of manuscript paper across one line.
  void DrawManuscriptGrid(int32_t Line, const TRect& ClipRect, const TRect& Rect);
  bool ManuscriptGrid() const { return Shown(eiGapLine) && EditorStyle()->FGapLineStyle == 1; }

  // ---- Helpers of the marks, the background picture and the heading-box strips ----
  // Where the background picture lies in the client area by BackBmpPosition.
  TRect BackBitmapRect() const;
  // The picture shows on the screen only, not on paper nor in the print preview.
  bool BackBitmapShown() const;
  // The attributes of a display line: Normal with dialogue, heading and caret-line values over it.
  void BuildLineViewInfo(TViewInfo* Target, int32_t Line);
  // The canvas takes a mark value's font (rotated in vertical writing) and its text colour.
  void SetMarkFont(TViewInfo* Value, bool Rotated);
  // Draws marks plainly or smoothed on a background colour, with an optional second pass.
  void DrawMarkText(const std::string& Text, const TRect& Box, const TRect& ClipRect, int32_t X, int32_t Y,
                    const int32_t* Advances, TColor BackColor, const TSmoothTextCallback& Overlay);
  void FootNoteMarkRects(int32_t Line, const std::string& RawText, TRects& Rects);
  // The marks of full-width and half-width spaces and of tabs in a run.
  void DrawSpaceMarks(const std::string& Text, uint16_t Flags, const TRect& ClipRect, const TRect& SpanRect,
                      int32_t FirstChar, int32_t Line);
  // The background colour of the strip inside a heading box (clDefault: none) for a sub-number.
  TColor HeadingStripColor(int32_t SubNo) const;
  // The heading-box edges and strips in the line-number area.
  void DrawLineInfoHeadingBox(int32_t Line, const TRect& ClipRect, const TRect& Rect);
  // The bands at the start and the end of a column that close heading boxes there.
  void DrawColumnHeadingBands(int32_t First, int32_t Last, const TRect& ClipRect, const TRect& ColumnRect);
  // Cells a line holds beyond its characters: the hanging cells and the return mark.
  int32_t ExtraCells() const;
  // The first display line under the scroll offset (screen mode).
  int32_t FirstLineUnderOffset() const;
  int32_t LastLine() const { return FLines->GetLineCount() - 1; }
  int32_t LineLength(int32_t Line) const { return FLines->GetLineWidth(Line); }
  // The canvas takes the text font for measuring at Height (0: its own size scaled by the zoom).
  void SetNormalFont(int32_t Height, bool Rotated);
  void TakeCharMetrics();
  // Lines are counted from the top of their column (paper, or several columns), else from line 0.
  bool ColumnsFromTop() const;
  void MarkRanges(const TPoints& Ranges, int32_t Offset, int32_t Flag, TEditorLineStatus* Status, int32_t Indent,
                  int32_t Length);
  // The pixel advance of every position of a line with a proportional font.
  void StoreWidths(TEditorColumnStatusList* Columns, const std::string& Text);
  void PrinterPass(const TRect& ClientRect);
  static bool PrinterAvailable();
  // The canvas that measures for the paper: the printer's, or without one a bitmap at its resolution.
  TCanvas* PrinterMeasureCanvas();
  // Step 3 of the caret setter: false when a move across lines cannot go on.
  bool ClampPosition(TPoint& P, int32_t Direction) const;
  // Steps 4 to 9: double-byte characters, the grid, free columns, dialogue names, tabs, indents.
  void AdjustColumn(TPoint& P, int32_t Direction) const;
  // Anchor and end follow the caret unless the selection is frozen.
  void FollowCaret();
  void RepaintAfterMove(const TPoint& OldCaret, int32_t Direction);
  bool EndsWithBreak(int32_t Line) const;
  void KeepCaretOnScroll();
  // Scrolls across the lines towards the end of the text (negative: the start).
  void ScrollAcross(int32_t Distance);
  void PageScroll(bool Forward);
  void CopyBookmarks();
  void ClearStatuses();
  void RepaintRect(const TRect& Rect);
  void TextChanged();
  void TakeDocument(TEditListInfo* Info);

  TEditList* FLines = nullptr;
  TOwned<TEditListInfoList> FDocuments;
  TOwned<TEditorLineStatusList> FLineStatuses;
  TEditorUndo* FUndo = nullptr;
  bool FOverwrite = false;
  TOwned<TViewInfo> FLineViewInfo;
  TOwned<TViewInfo> FNextLineViewInfo;
  TOwned<TViewInfo> FSpanViewInfo;
  TOwned<TBitmap> FMeasureBitmap;
  // What the text was last wrapped by: the measuring canvas and its device, the wrap width and count, the
  // character spacing and the installed faces.
  struct RWrapInputs {
    TCanvas* Canvas = nullptr;
    // The canvas's device: a view not painted yet measures on none, then on its image.
    const void* Device = nullptr;
    int32_t MaxWidth = -1;
    int32_t WrapCount = -1;
    int32_t CharSpacing = -1;
    int32_t FaceGeneration = -1;
    bool operator==(const RWrapInputs&) const = default;
  };
  RWrapInputs FWrappedFor;
  int32_t FCharsPerLine = 0;
  int32_t FLinesFit = 0;
  int32_t FPageLines = 1;
  std::vector<RBounds> FColumnRects;
  int32_t FPartationMarginDots = 0;
  int32_t FTextLeftMarginDots = 0;
  int32_t FTextRightMarginDots = 0;
  int32_t FLineSpaceDots = 0;
  int32_t FColumnSpaceDots = 0;
  int32_t FHalfLineSpace = 0;
  int32_t FHalfColumnSpace = 0;
  int32_t FLineInfoDigits = 0;
  int32_t FLineInfoWidth = 0;
  int32_t FFontHeight = 0;
  int32_t FLineInfoFontHeight = 0;
  int32_t FCharSize = 0;
  int32_t FHalfCharSize = 1;
  int32_t FCellWidth = 1;
  int32_t FLinePitch = 0;
  int32_t FGapLineWidth = 0;
  int32_t FEndMarkWidth = 0;
  int32_t FLineRemainder = 0;
  int32_t FColumnRemainder = 0;
  double FLineRatio = 0;
  double FColumnRatio = 0;
  double FFontRatio = 0;
  int32_t FScrollMarginY = 16;
  int32_t FScrollMarginX = 32;
  int32_t FGridGap = 0;
  int32_t FPrinterPaperWidth = 0;
  int32_t FPrinterColumnSpace = 0;
  int32_t FWrapWidth = 0;
  int32_t FLinesPerColumn = 0;
  int32_t FLinesPerPage = 0;
  int32_t FHeadingGap = 0;
  int32_t FHeadingInset = 0;
  int32_t FBaselineAdjust = 0;
  bool FAnnotationRoom = false;
  bool FPrinterPass = false;
  int32_t FKeepCount = 0;
  TPoint FKeepCaret{0, -1};
  bool FKeepSelected = false;
  bool FKeepBox = false;
  TPoint FKeepAnchor, FKeepEnd;

  TPoint FCaret{1, 0};
  int32_t FGoalColumn = 1;
  int32_t FGoalDot = 0;
  TPoint FCaretDot;
  bool FSelected = false;
  bool FBoxSelect = false;
  bool FExtending = false;
  TPoint FSelectAnchor{1, 0};
  TPoint FSelectEnd{1, 0};
  bool FStickySelect = false;
  bool FDragPending = false;
  TShiftState FLastShift;
  TPoints FBookmarks;
  bool FRollBackward = false;

  int32_t FHitKind = hkNoHit;
  TRect FHitRect;
  int32_t FHitChar = 0;
  int32_t FHitLine = -1;
  std::string FFindText;
  std::string FClipBoxText;
  int32_t FLineCountBefore = 0;
  TBitmap* FBackgroundBitmap = nullptr;
  bool FImeComposing = false;
};
