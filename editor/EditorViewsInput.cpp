// The input side of the memo editor's view: mouse presses, clicks and double clicks on the text,
// selecting by dragging, moving and copying the selection by drag and drop, the hint over
// footnote marks, links opened through the desktop, the view's commands and their keys, the
// header and footer codes, the reaction to a style change and the relay of buffer notifications.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <iterator>

#include "platform/system/Cp932.h"
#include "foundation/calendar/DateStrs.h"
#include "editor/EditorViews.h"
#include "foundation/model/Files.h"
#include "foundation/drawing/Fonts.h"
#include "platform/controls/Hints.h"
#include "foundation/view/HintWindows.h"
#include "foundation/view/MessageBoxes.h"
#include "platform/system/Shell.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"

namespace {

// This tests a range, so it depends on the order of the hit kinds: a kind added between hkLineInfo
// and hkSelection would also let a drag start and find text under the mouse.
bool IsTextHit(int32_t Kind) { return Kind >= hkLineInfo && Kind <= hkSelection; }

// The shift keys of a key table entry.
constexpr uint8_t kS = 1, kA = 2, kC = 4;

// Packs the three shift keys into one number so that a key table entry can be compared as a whole:
// Ctrl+Shift gives 4 | 1 = 5, which matches neither a Ctrl entry (4) nor a Shift entry (1).
uint8_t Modifiers(TShiftState Shift) {
  return static_cast<uint8_t>((Shift.Contains(ssShift) ? kS : 0) | (Shift.Contains(ssAlt) ? kA : 0) |
                              (Shift.Contains(ssCtrl) ? kC : 0));
}

// One line of the key table. Mods is a sum of kS, kA and kC that must match exactly, and CommandNo
// is the number that ExecuteCommand takes.
struct RKeyCommand {
  uint16_t Key;
  uint8_t Mods;
  int32_t CommandNo;
};

constexpr uint16_t VK_F3 = VK_F1 + 2;

// The view's keys; a key with other shift keys than listed gives no command.
constexpr RKeyCommand KeyCommands[] = {
    {VK_LEFT, 0, 10},         {VK_LEFT, kS, 10},          {VK_LEFT, kA, 10},       {VK_RIGHT, 0, 11},
    {VK_RIGHT, kS, 11},       {VK_RIGHT, kA, 11},         {VK_UP, 0, 12},          {VK_UP, kS, 12},
    {VK_UP, kA, 12},          {VK_DOWN, 0, 13},           {VK_DOWN, kS, 13},       {VK_DOWN, kA, 13},
    {VK_LEFT, kC, 14},        {VK_LEFT, kC | kS, 14},     {VK_RIGHT, kC, 15},      {VK_RIGHT, kC | kS, 15},
    {VK_UP, kC, 16},          {VK_UP, kC | kS, 16},       {VK_DOWN, kC, 17},       {VK_DOWN, kC | kS, 17},
    {VK_HOME, 0, 26},         {VK_HOME, kS, 26},          {VK_END, 0, 27},         {VK_END, kS, 27},
    {VK_HOME, kC, 28},        {VK_HOME, kC | kS, 28},     {VK_END, kC, 29},        {VK_END, kC | kS, 29},
    {VK_PRIOR, 0, 34},        {VK_PRIOR, kS, 34},         {VK_PRIOR, kC | kS, 34}, {VK_NEXT, 0, 35},
    {VK_NEXT, kS, 35},        {VK_NEXT, kC | kS, 35},     {'A', kC, 45},           {VK_BACK, 0, 46},
    {'H', kC, 46},            {VK_BACK, kC, 47},          {VK_BACK, kS, 48},       {VK_DELETE, 0, 52},
    {VK_DELETE, kC, 53},      {VK_DELETE, kS, 54},        {'X', kC, 58},           {'C', kC, 64},
    {'V', kC, 70},            {'R', kC, 71},              {'U', kC, 72},           {'Z', kC, 79},
    {VK_F3, kS, 81},          {VK_F3, 0, 82},             {'F', kC, 84},           {VK_INSERT, kC, 85},
    {VK_INSERT, kS, 88},      {VK_INSERT, kA, 89},
};

constexpr const char* FileScheme = "file://";

// The local file of a "file://" link: the text after the scheme, made absolute so that the
// desktop never looks the name up as a program on the search path.
std::string LinkFileName(const std::string& Token, std::size_t Scheme) {
  std::string name = Token.substr(Scheme + std::char_traits<char>::length(FileScheme));
  if (!name.empty() && name[0] != '/') {
    char dir[PATH_MAX];
    if (getcwd(dir, sizeof dir)) name = IncludeTrailingPathDelimiter(SystemFileName(dir)) + name;
  }
  return name;
}

// compare() clamps the length to the end of S, so an S shorter than the prefix gives false and
// needs no check of its own. Case matters here.
bool StartsWith(const std::string& S, const std::string& Prefix) { return S.compare(0, Prefix.size(), Prefix) == 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Buffer notifications

void TEditorView::RelayBufferEvents() {
  // The handlers capture the view itself, so the buffer must not call them once the view is gone.
  // Each looks up the view's own event when it fires, so the owner may set or change that event
  // after this call.
  FDocuments->OnModified = [this](TObject*) {
    if (OnModifiedChange) OnModifiedChange(this);
  };
  // Cancel is passed on by reference, so the owner's answer gets back to the buffer. The sender is
  // null here, where the other relays pass the view.
  FDocuments->OnWorkingInfo = [this](TObject*, int32_t Status, int32_t Index, bool& Cancel) {
    if (OnWorkingInfo) OnWorkingInfo(nullptr, Status, Index, Cancel);
  };
  FDocuments->OnFileNameChange = [this](TObject*) {
    // The repaint is requested whether or not the owner has set a handler.
    Invalidate();
    if (OnFileNameChange) OnFileNameChange(this);
  };
  FDocuments->OnHeadingChange = [this](TObject*) {
    if (OnHeadingChange) OnHeadingChange(this);
  };
}

// ---------------------------------------------------------------------------------------------
// Mouse

REditorHit TEditorView::HitAt(const TPoint& Point) {
  // HitTest leaves its result in the FHit fields, which the next mouse move or hint overwrites.
  // The returned copy is what lets a press be remembered.
  HitTest(Point);
  return {FHitKind, FHitRect, FHitChar, FHitLine};
}

// A left press either places the caret, extending the selection if Shift is down, or, on the
// selection of an editable view, prepares to drag that selection. Which of the two it was is kept
// in FDragPending until the release or the end of the drag.
void TEditorView::DoMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  FLastShift = Shift;
  // Recorded for the other buttons too. Clicks, double clicks and drags later go by what was
  // pressed, not by what is under the mouse by then.
  FDownHit = HitAt({X, Y});
  if (Button != mbLeft) return;
  if (IsReadOnly() || FDownHit.Kind != hkSelection)
    SetExtending(Shift.Contains(ssShift));
  else
    FDragPending = true;
  SetCaretAtMouse({X, Y});
  // Read after the caret has moved, so this is the pressed place in display coordinates.
  // SelectLinesTo starts from its line and OpenLinkAtMouse looks for the link there.
  FDownPos = FCaret;
  // Shift counts for this one placement. If the press becomes a selecting drag, DoDragOver turns
  // extending on again.
  SetExtending(false);
}

void TEditorView::DoMouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TBaseView::DoMouseMove(Shift, X, Y);
  UpdateCursor({X, Y});
  FLastShift = Shift;
}

void TEditorView::DoMouseUp(TMouseButton, TShiftState, int32_t, int32_t) {
  // Still pending at the release, the press on the selection has not gone through DoEndDrag, which
  // clears the flag. It then counts as a plain click and selecting is turned off.
  if (!FDragPending) return;
  SetSelecting(false);
  FDragPending = false;
}

// Runs a new hit test, so the FHit fields describe Point afterwards. Over text a read-only view
// keeps the arrow, as it offers no place to type.
void TEditorView::UpdateCursor(TPoint Point) {
  HitTest(Point);
  TCursor cursor = crArrow;
  switch (FHitKind) {
    case hkLineInfo: cursor = crReverseArrow; break;
    case hkText:
    case hkSelection:
      // A pending drag is not enough: between the press and the actual start of the drag the
      // normal text cursor stays.
      if (FDragPending && Dragging())
        cursor = crDrag;
      else if (!EditorStyle()->FReadOnly)
        cursor = Vertical() ? crVerticalIBeam : crIBeam;
      break;
    case hkUrl:
    case hkMail: cursor = crHandPoint; break;
    default: break;
  }
  SetCursor(cursor);
  // The drag cursor follows the normal one, so the shape chosen here also shows while a drag is
  // under way.
  SetDragCursor(cursor);
}

// In a read-only view one click opens a link. In an editable view a click has to place the caret,
// so there DoDblClick opens it instead; the two tests of readOnly are opposites and must stay so,
// or a link would open twice or not at all.
void TEditorView::DoClick() {
  const bool readOnly = EditorStyle()->FReadOnly;
  switch (FDownHit.Kind) {
    case hkLineInfo: SelectByKind(3); break;
    case hkUrl: if (readOnly) OpenLinkAtMouse(false); break;
    case hkMail: if (readOnly) OpenLinkAtMouse(true); break;
    default: break;
  }
  TBaseView::DoClick();
}

void TEditorView::DoDblClick() {
  const bool readOnly = EditorStyle()->FReadOnly;
  switch (FDownHit.Kind) {
    // The selection kinds are those of commands 41 to 45 less 39: kind 4 is command 43, and kind 2
    // for a word hit below is command 41.
    case hkLineInfo: SelectByKind(4); break;
    case hkText: SelectByKind(2); break;
    case hkUrl: if (!readOnly) OpenLinkAtMouse(false); break;
    case hkMail: if (!readOnly) OpenLinkAtMouse(true); break;
    default: break;
  }
  TBaseView::DoDblClick();
}

// Links open through the desktop's handler: web and mail links as they are, a "file://" link
// only as an existing file that the desktop would show rather than run. While a link opens the
// base view's no-drag flag is set.
void TEditorView::OpenLinkAtMouse(bool Mail) {
  TPoint at;
  // FDownPos counts display lines while the buffer is read by text position, so it is converted
  // before the word around it is fetched.
  FLines->DisplayToText(FDownPos, at);
  std::string token = GetWordText(FLines->Get(at.Y), at.X, Mail ? 2 : 1);
  if (token.empty()) return;
  std::string target;
  const std::size_t scheme = token.find(FileScheme);
  if (Mail) {
    // The prefix is compared in upper case but the token is passed on as written: "MailTo:a@b"
    // stays as it is, and "a@b" becomes "mailto:a@b".
    target = StartsWith(UpperCase(token), "MAILTO:") ? token : "mailto:" + token;
  } else if (scheme != std::string::npos) {
    target = LinkFileName(token, scheme);
    if (!FileExists(target)) {
      ShowErrorMessage("ファイルが見つかりません。", true);
      return;
    }
    // A program file is refused without a message, unlike a missing file, which is reported.
    if (IsProgramFile(NativeFileName(target))) return;
  } else if (StartsWith(token, "http://") || StartsWith(token, "https://")) {
    target = token;
  } else {
    return;
  }
  FDragDisabled = true;
  ShellOpen(target, std::string());
  FDragDisabled = false;
}

// ---------------------------------------------------------------------------------------------
// Drag and drop

bool TEditorView::CanBeginDrag() { return TBaseView::CanBeginDrag() && IsTextHit(FDownHit.Kind); }

void TEditorView::DoDragOver(TObject* Source, int32_t X, int32_t Y, TDragState State, TCursor& Cursor,
                             bool& Accept) {
  TBaseView::DoDragOver(Source, X, Y, State, Cursor, Accept);
  // Entering and leaving are left to the base view; the caret and selection follow moves alone.
  if (State != dsDragMove) return;
  Accept = !FDragPending || IsTextHit(FHitKind);
  HitTest({X, Y});
  // Off the text the caret and the selection stay where the last move over text left them.
  if (!IsTextHit(FHitKind)) return;
  // Extending was turned off at the end of the press, so a selecting drag turns it on here and
  // DoEndDrag turns it off. A drag of the selection must not extend, as its caret merely marks the
  // drop position.
  if (!FDragPending) SetExtending(true);
  if (FDownHit.Kind == hkLineInfo)
    SelectLinesTo({X, Y});
  else
    SetCaretAtMouse({X, Y});
  // The selection cannot be dropped into itself, so the answer is decided again once the caret has
  // reached the place under the mouse.
  if (FDragPending) Accept = !IsInSelection(FCaret);
}

// Selects whole lines from the pressed one to the one under Point, in either direction. Columns
// count from 1, so the end of a line is its length plus 1.
void TEditorView::SelectLinesTo(const TPoint& Point) {
  TPoint pos;
  GetPosAtPoint(Point, pos);
  if (pos.Y < 0) return;
  const int32_t pressed = FDownPos.Y;
  // Below the text the selection stops at the last line.
  const int32_t line = std::min(pos.Y, LastLine());
  if (pressed < line) {
    FSelectAnchor = {1, pressed};
    SetCaret({LineLength(line) + 1, line}, 0, true, false, 0);
  } else {
    FSelectAnchor = {LineLength(pressed) + 1, pressed};
    SetCaret({1, line}, 0, true, false, 0);
  }
}

// A drag of the selection drops only onto the view; cancelled (Esc) or let go elsewhere it puts
// the selection back as it was.
void TEditorView::DoEndDrag(TObject* Target, int32_t X, int32_t Y) {
  if (FDragPending) {
    if (Target == this) {
      DropSelection();
    } else {
      FDragPending = false;
      // The drag moved the caret but left the anchor and end of the selection in their fields, so
      // the range and its box mode can be restored from them.
      SelectRange(FSelectAnchor, FSelectEnd, FBoxSelect);
    }
  }
  SetExtending(false);
  TBaseView::DoEndDrag(Target, X, Y);
}

void TEditorView::DropSelection() {
  FDragPending = false;
  // The caret stands where the last drag move put it. Inside the selection there is nothing to
  // move, so the text is left alone and just selected again.
  if (IsInSelection(FCaret)) {
    SelectByKind(7);
  } else {
    TPoint first, last;
    GetSelection(first, last);
    std::string text;
    // The text has to be fetched before ReplaceText, which takes it out of its old place in a
    // move.
    GetTextByKind(7, text);
    // Ctrl is read at the moment of the drop, so it may be pressed or released during the drag.
    // For a copy the range to remove runs from first to first, which is empty, so the original
    // stays.
    const bool copy = IsKeyDown(VK_CONTROL);
    // Taken before anything is removed. In a move to a place behind the selection it therefore
    // still counts the text about to go.
    const TPoint dropAt = FCaret;
    ReplaceText({.From = first,
                 .To = copy ? first : last,
                 .InsertPos = dropAt,
                 .CaretBefore = dropAt,
                 .BoxInsert = FBoxSelect,
                 .BoxDelete = FBoxSelect,
                 .SelectInserted = true},
                text);
  }
  // The text has changed under a mouse that need not move again, so the cursor and the hit fields
  // are brought up to date from the new caret.
  TPoint point;
  GetCharPoint(FCaret, false, point, false);
  UpdateCursor(point);
}

// ---------------------------------------------------------------------------------------------
// Hints

void TEditorView::DoHintShow(TPoint CursorPos, TCMHintShow& Message) {
  HitTest(CursorPos);
  // A result of 1 suppresses the hint. The early returns below rely on it, and it becomes 0 once
  // there is a text to show.
  Message.Result = 1;
  if (FHitKind != hkFootNoteMark) return;
  std::string text;
  FLines->GetLineText(FHitLine, text);
  // The line's marks stand one per annotation, in the same order; the hidden annotation takes no
  // column, so the mark under the mouse, not the column there, tells which one it is.
  TRects marks;
  GetFootNoteMarkRects(FHitLine, marks);
  const TPoints ranges = GetAnnotationRanges(text);
  const auto mark = std::find(marks.begin(), marks.end(), FHitRect);
  // Marks and annotations are paired by index, so with unequal counts the index could name the
  // wrong annotation, and no hint is given.
  if (mark == marks.end() || marks.size() != ranges.size()) return;
  // X and Y are the first and last byte of the annotation, counted from 1. For 5 to 20 the hint
  // starts at offset 5 - 1 + 4 = 8 and has 16 - 6 = 10 bytes. The max() keeps a too short range
  // from going negative, which as a size would take in the rest of the line.
  const auto held = ranges.begin() + (mark - marks.begin());
  // Without the opening "［＃" and the closing "］" (two bytes each).
  const std::string hint = text.substr(static_cast<std::size_t>(held->X - 1 + 4),
                                       static_cast<std::size_t>(std::max(held->Y - held->X + 1 - 6, 0)));
  TViewInfo* footNote = Info(eiFootNote);
  // OtherHintInfo is kept between hints, so it is reset before this hint's settings go in.
  ResetOtherHintInfo();
  OtherHintInfo.Font = footNote->GetFont();
  OtherHintInfo.Vertical = Vertical();
  OtherHintInfo.LimitWidth = true;
  OtherHintInfo.MaxWidth = 200;
  OtherHintInfo.Color = footNote->GetBackColor();
  const TPoint screen = ClientToScreen(CursorPos);
  const TPoint shift = Vertical() ? TPoint{24, 24} : TPoint{8, 24};
  Message.Result = 0;
  SetBaseHintInfo(hint, FHitRect, {screen.X + shift.X, screen.Y + shift.Y}, Message);
}

// ---------------------------------------------------------------------------------------------
// Commands

int32_t TEditorView::KeyToCommandNo(uint16_t Key, TShiftState Shift) {
  FLastShift = Shift;
  // Ctrl+Shift+PageUp and PageDown page through the text; only Ctrl alone zooms.
  const int32_t base = Shift.Contains(ssShift) ? 0 : TBaseView::KeyToCommandNo(Key, Shift);
  // The base view's keys win over the table, which is searched when the base gives 0.
  if (base != 0) return base;
  const uint8_t mods = Modifiers(Shift);
  for (const RKeyCommand& k : KeyCommands)
    if (k.Key == Key && k.Mods == mods) return k.CommandNo;
  return 0;
}

// Commands the base view does not take run here, with the selection extended for the length of one
// command. If extending is already on or sticky selecting is active, that state is left as it is.
bool TEditorView::ExecuteCommand(int32_t CommandNo, int32_t Param) {
  if (TBaseView::ExecuteCommand(CommandNo, Param)) return true;
  const bool wasExtending = FExtending;
  const bool single = !FStickySelect && !wasExtending;
  // Commands 1 to 39 are those that Shift or Alt can turn into selecting. Shift+Right, command 11,
  // extends, moves the caret and stops extending; a paste, command 70, does not extend whatever
  // keys are down.
  if (single) SetExtending(CommandNo >= 1 && CommandNo <= 39 && (IsKeyDown(VK_SHIFT) || IsKeyDown(VK_MENU)));
  const bool handled = RunCommand(CommandNo);
  Update();
  // FStickySelect is tested again because command 89 may just have turned it on, and its extending
  // must then outlast the command.
  if (single && !FStickySelect) SetExtending(false);
  return handled;
}

// Commands 10 to 13 are left, right, up and down, and 14 to 17 the same with Ctrl. In vertical
// text the lines follow each other from right to left, so left means the next line and up the
// previous character.
void TEditorView::ArrowCommand(int32_t CommandNo) {
  const bool vertical = Vertical();
  if (CommandNo <= 13 && IsReadOnly()) {
    if (!EditorStyle()->FPageRoll) {
      // Indexed by writing direction and CommandNo - 10. Vertical text swaps left and right:
      // command 10 there gives cmScrollRight.
      static const int32_t base[2][4] = {{cmScrollLeft, cmScrollRight, cmScrollUp, cmScrollDown},
                                         {cmScrollRight, cmScrollLeft, cmScrollUp, cmScrollDown}};
      TBaseView::ExecuteCommand(base[vertical ? 1 : 0][CommandNo - 10], 0);
      return;
    }
    // When pages roll, just the two arrows that lead across the lines turn pages; the other two do
    // nothing but still count as handled.
    if (vertical && CommandNo == 10) ScrollForwardPage();
    if (vertical && CommandNo == 11) ScrollBackPage();
    if (!vertical && CommandNo == 12) ScrollBackPage();
    if (!vertical && CommandNo == 13) ScrollForwardPage();
    return;
  }
  switch (CommandNo) {
    case 10: vertical ? NextLine() : PrevChar(); break;
    case 11: vertical ? PrevLine() : NextChar(); break;
    case 12: vertical ? PrevChar() : PrevLine(); break;
    case 13: vertical ? NextChar() : NextLine(); break;
    case 14: vertical ? ScrollForwardLine() : PrevWord(); break;
    case 15: vertical ? ScrollBackLine() : NextWord(); break;
    case 16: vertical ? PrevWord() : ScrollBackLine(); break;
    default: vertical ? NextWord() : ScrollForwardLine(); break;
  }
}

// Runs of related commands are mapped to a kind by their offset in the run, and the rest go
// through the switch. The bounds of each run must match the length of its table.
bool TEditorView::RunCommand(int32_t CommandNo) {
  // Shared by cutting (58 to 63) and copying (64 to 69), so both offer the same kinds in the same
  // order: commands 59 and 65 both give kind 2.
  static constexpr int32_t clipKinds[] = {0, 2, 3, 4, 5, 6};
  static constexpr int32_t mapKinds[] = {4, 5, 2, 3, 1, 0};
  static constexpr int32_t scrollDirections[] = {3, 4, 1, 2};
  if (CommandNo >= 10 && CommandNo <= 17) {
    ArrowCommand(CommandNo);
    return true;
  }
  if (CommandNo >= 36 && CommandNo <= 39) {
    ScrollDirectionKeepCaret(scrollDirections[CommandNo - 36]);
    return true;
  }
  if (CommandNo >= 41 && CommandNo <= 45) {
    // Commands 41 to 45 give kinds 2 to 6, so Ctrl+A, command 45, selects by kind 6.
    SelectByKind(CommandNo - 39);
    return true;
  }
  if (CommandNo >= 46 && CommandNo <= 51) {
    // Commands 46 to 51 give kinds 1 to 6: Backspace 1, with Ctrl 2, with Shift 3. Forward
    // deletion below is numbered the same way from 52.
    DeleteBackward(CommandNo - 45);
    return true;
  }
  if (CommandNo >= 52 && CommandNo <= 57) {
    DeleteForward(CommandNo - 51);
    return true;
  }
  if (CommandNo >= 58 && CommandNo <= 63) {
    CutToClipboard(clipKinds[CommandNo - 58]);
    return true;
  }
  if (CommandNo >= 64 && CommandNo <= 69) {
    CopyToClipboard(clipKinds[CommandNo - 64]);
    return true;
  }
  if (CommandNo >= 73 && CommandNo <= 78) {
    ConvertText(mapKinds[CommandNo - 73], 7);
    return true;
  }
  switch (CommandNo) {
    case 18: PrevChar(); break;
    case 19: NextChar(); break;
    case 20: PrevLine(); break;
    case 21: NextLine(); break;
    case 22: PrevPage(); break;
    case 23: NextPage(); break;
    case 24: PrevWord(); break;
    case 25: NextWord(); break;
    case 26: LineStart(); break;
    case 27: LineEnd(); break;
    case 28: TextStart(); break;
    case 29: TextEnd(); break;
    case 30: ScrollForwardDot(); break;
    case 31: ScrollBackDot(); break;
    case 32: ScrollForwardLine(); break;
    case 33: ScrollBackLine(); break;
    case 34: ScrollBackPage(); break;
    case 35: ScrollForwardPage(); break;
    case 70: PasteFromClipboard(); break;
    case 71: FixLineBreaks(FCharsPerLine, 7); break;
    case 72: JoinParagraphs(7); break;
    case 79: FUndo->DoUndo(1); break;
    case 80: FUndo->DoRedo(1); break;
    case 81: FindPrevious(); break;
    case 82: FindNext(); break;
    case 83: ClearFindText(); break;
    case 85: ToggleBookmark(); break;
    case 86: RemoveBookmark(); break;
    case 87: ClearBookmarks(); break;
    case 88: ToggleOverwrite(); break;
    case 89: ToggleStickySelect(); break;
    // The false goes back through ExecuteCommand and tells the caller that the command was not
    // taken.
    default: return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Header and footer codes

void TEditorView::GetHeaderFooterText(char Code, int32_t PageNo, std::string& Text) {
  if (Code != 'D' && Code != 'F' && Code != 'f' && Code != 'h') return TBaseView::GetHeaderFooterText(Code, PageNo, Text);
  Text.clear();
  const int32_t perPaper = FStyle->GetPaperDivideCount();
  // With several pages on one sheet the date and file name appear on its first page alone: at two
  // per sheet, page 4 has them and page 5 stays empty. Headings belong to a page, so 'h' is
  // exempt.
  if (Code != 'h' && perPaper >= 2 && PageNo % perPaper > 0) return;
  const std::string& fileName = FLines->GetFileName();
  switch (Code) {
    case 'D': {
      // Starts as NoDate so that a date that could not be obtained leaves the text empty.
      RDate date = NoDate;
      GetFileDate(fileName, date);
      if (date != NoDate) Text = DatePartsToStr(date, "/", 0, 0, 0, -1);
      break;
    }
    case 'F': ExtractFileBaseName(fileName, Text); break;
    case 'f': Text = ExtractFileName(fileName); break;
    default: Text = PageHeadings(PageNo); break;
  }
}

std::string TEditorView::PageHeadings(int32_t PageNo) const {
  const int32_t first = GetFirstLine(PageNo, 0);
  if (first < 0 || first > LastLine()) return std::string();
  int32_t last = -1, top = 0;
  // Asks for the last partition of the page, counted from 0: index 2 of three. A count of 0 is
  // taken as one partition.
  GetLineRange(PageNo, std::max(1, EditorStyle()->FPartationCount) - 1, last, top);
  std::string result;
  const auto append = [this, &result](int32_t Line) {
    std::string text;
    GetLineInfoText(Line, text);
    // A heading without text is left out before the comma is added, so no empty entry appears.
    if (text.empty()) return;
    if (!result.empty()) result += ",";
    result += text;
  };
  const bool skipInForce =
      EditorStyle()->FGapLineStyle == 2 && (first == LastLine() || FLines->IsHeadingLine(first));
  if (!skipInForce) {
    // Walks back from the page's first line to the nearest heading; at -1 there is none and
    // nothing is added.
    int32_t inForce = first;
    while (inForce >= 0 && !FLines->IsHeadingLine(inForce)) --inForce;
    if (inForce >= 0) append(inForce);
  }
  for (int32_t line = first; line <= std::min(last, LastLine()); ++line)
    if (FLines->IsHeadingLine(line)) append(line);
  return result;
}

// ---------------------------------------------------------------------------------------------
// Style changes

void TEditorView::StyleChanging(TDataItem* Sender, int32_t ValueNo) {
  TBaseView::StyleChanging(Sender, ValueNo);
  // Opens a pair that EndKeepCaret in StyleChange closes, so the two notifications must come in
  // turn around a change.
  BeginKeepCaret();
}

void TEditorView::StyleChange(TDataItem* Sender, int32_t ValueNo) {
  TBaseView::StyleChange(Sender, ValueNo);
  EndKeepCaret();
}

void TEditorView::UpdateStyle() {
  TBaseView::UpdateStyle();
  TEditorStyle* style = EditorStyle();
  if (style->FProportionalFont) ClearCharWidthCache();
  FLines->SetStyle(style);
  UpdateAnnotationRoom();
  // Beyond an edge a drag pulls the text towards the next or the previous line.
  constexpr int32_t prevLine = 20, nextLine = 21;
  // The numbers are the line commands of RunCommand, and 0 means no scrolling at that edge.
  // Horizontal text scrolls at the top and bottom, vertical text at the sides, with the next line
  // on the left.
  const bool vertical = Vertical();
  FAutoScrollLeftCommand = vertical ? nextLine : 0;
  FAutoScrollRightCommand = vertical ? prevLine : 0;
  FAutoScrollUpCommand = vertical ? 0 : prevLine;
  FAutoScrollDownCommand = vertical ? 0 : nextLine;
  FMarkerPaperNo = style->FMaxPageCount;
  FMarkerInfo = Info(eiMaxPageDivideLine);
  // A style update ends the undo history, so earlier edits can no longer be undone.
  FUndo->Clear();
  ClearHiddenFlags();
  FLines->ResetFormatTime();
}
