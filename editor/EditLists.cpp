/*
 * Keeps a document as a list of paragraphs beside a list of display-line records, and wraps,
 * numbers, searches, loads and saves it. An edit changes the paragraph first and then patches the
 * records through InsertLines and RemoveLines, while Reformat rebuilds the whole layout. The
 * records must stay in ascending paragraph order, because FirstLineOf finds them by binary search.
 * Display positions are a column and a display line, text positions a byte and a paragraph;
 * DisplayToText and TextToDisplay convert between them. FLoading holds back Reformat, the layout
 * of inserted paragraphs and the modified flag, and FFormatLock holds back Reformat alone.
 */
#include "editor/EditLists.h"

#include <QString>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <chrono>

#include "platform/system/Cp932.h"
#include "foundation/model/Files.h"
#include "foundation/drawing/Screens.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"

const char* const NewDocumentName = "（新規文書）.txt";
const char* const BackupErrorMessage = "バックアップを作成することができませんでした！";

namespace {

// Paragraph index at which Reformat measures the time spent so far and extrapolates the rest;
// shorter documents get no estimate.
constexpr int32_t EstimateParagraph = 10000;

// Count bytes of S from the 1-based Index; empty for Count < 1, Index below 1 counts as 1.
std::string Copy(const std::string& S, int32_t Index, int32_t Count) {
  // The positions missing below 1 come off Count: Index -1 with Count 5 gives Count 5 + (-1 - 1) =
  // 3, so the first three bytes.
  if (Index < 1) {
    Count += Index - 1;
    Index = 1;
  }
  // An Index behind the end is caught here because substr could throw on it. A Count that reaches
  // too far needs no check, since substr clips it, and CopyFrom relies on that.
  if (Count < 1 || Index > Len(S)) return {};
  return S.substr(static_cast<std::size_t>(Index - 1), static_cast<std::size_t>(Count));
}

std::string CopyFrom(const std::string& S, int32_t Index) { return Copy(S, Index, Len(S)); }

int32_t DecimalDigits(int32_t N) {
  int32_t digits = 1;
  // Widened to 64 bits because the absolute value of the smallest int32_t does not fit into 32.
  // Zero counts as one digit; 250 shrinks to 25 and then 2, which makes three.
  for (int64_t n = std::abs(static_cast<int64_t>(N)); n >= 10; n /= 10) ++digits;
  return digits;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Whole text and file

TEditList::TEditList() : FFileName(NewDocumentName), FStyle(New<TEditorStyle>(nullptr)) {
  // The paragraph gets no layout record yet; until the first layout GetLineCount answers from the
  // number of paragraphs.
  AddEmptyLine();
  SetModified(false);
  FNewFile = true;
}

TEditList::~TEditList() { FreeAndNil(FStyle); }

void TEditList::NewDocument() {
  Clear();
  AddEmptyLine();
  SetModified(false);
  // Set before the name changes, so that an OnFileNameChange handler already sees an empty new
  // document.
  FNewFile = true;
  SetFileName(NewDocumentName);
  FireReset();
}

void TEditList::Clear() {
  TStringList::Clear();
  FLineInfos.Clear();
  FFormatTime = 0;
  FLayoutStale = true;
}

// Line breaks stand between paragraphs and not behind the last one. The paragraphs "a", "b" and ""
// thus end in a break, which SetTextStr turns back into the empty third paragraph.
std::string TEditList::GetTextStr() const {
  std::string s;
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (i > 0) s += CrLf;
    s += Get(i);
  }
  return s;
}

void TEditList::SetTextStr(const std::string& Value) {
  BeginUpdate();
  Clear();
  TStringList::SetText(Value);
  // An empty Value still leaves one empty paragraph, so the caret has a place to stand.
  if (GetCount() == 0) AddEmptyLine();
  // The split drops the empty paragraph behind a final line break.
  if (!Value.empty() && (Value.back() == '\n' || Value.back() == '\r')) AddEmptyLine();
  EndUpdate();
  // Has to fall before the next call, because SetModified ignores calls during loading and a
  // document modified earlier would stay marked.
  FLoading = false;
  SetModified(false);
  FireReset();
}

void TEditList::Assign(const TStrings& Source) {
  TStringList::Assign(Source);
  if (GetCount() == 0) AddEmptyLine();
  SetModified(false);
  FireReset();
}

// A missing file returns silently and leaves the document as it is.
void TEditList::LoadFromFile(const std::string& FileName) {
  if (!FileExists(FileName)) return;
  // Read whole before anything changes: a file that cannot be opened or read leaves the document.
  const std::string bytes = LoadFileText(FileName);
  FReadOnly = CheckFileWritable(FileName) == 1;
  FLoading = true;
  try {
    SetTextStr(bytes);
  } catch (...) {
    // A flag left standing would make later insertions skip their layout and keep edits from
    // marking the document as modified.
    FLoading = false;
    throw;
  }
  FNewFile = false;
  SetFileName(FileName);
}

// The plain name is tested relative to the current directory. If it is taken, the search moves to
// the personal folder and puts 1, 2, 3 and so on between base name and extension until a name is
// free.
std::string TEditList::FreeNewFileName() const {
  if (!FileExists(NewDocumentName)) return NewDocumentName;
  std::string folder;
  GetSpecialFolderPath(CSIDL_PERSONAL, folder);
  const std::string base = ChangeFileExt(NewDocumentName, ""), ext = ExtractFileExt(NewDocumentName);
  for (int32_t n = 1;; ++n) {
    const std::string name = folder + base + IntToStr(n) + ext;
    if (!FileExists(name)) return name;
  }
}

void TEditList::SaveToFile(const std::string& FileName) {
  if (!FileName.empty())
    SetFileName(FileName);
  else if (FNewFile)
    SetFileName(FreeNewFileName());
  // The document is whole at every moment of the save: the new text is written beside it and
  // renamed over it, and the backup keeps the old content without the document leaving its place.
  const std::string text = GetTextStr();
  std::string backup, trashFolder;
  // Must run before the write: it tests whether the target already exists, and in mode 3 it
  // creates the folder that receives the old content.
  bool backedUp = BackupTarget(backup, trashFolder);
  try {
    // The save stands left of && so that it runs even when no backup could be prepared; the other
    // order would skip writing the document.
    backedUp = SaveFileSafely(FFileName, text, backup, false) && backedUp;
  } catch (...) {
    if (!trashFolder.empty()) std::filesystem::remove_all(NativeFileName(trashFolder));
    // Leaves before SetModified(false), so a failed save does not clear the modified flag.
    throw;
  }
  if (!trashFolder.empty()) {
    // The old content waits in a private folder beside the document until the trash takes it.
    backedUp = backedUp && DeleteToRecycleBin(backup);
    std::error_code ec;
    // The overload with an error code does not throw on a file system error, so a folder that
    // cannot be removed does not turn a finished save into a failure.
    std::filesystem::remove_all(NativeFileName(trashFolder), ec);
  }
  // The document is already written at this point; a missing backup is reported but does not undo
  // the save.
  if (!backedUp) ShowFilesMessage(BackupErrorMessage);
  SetModified(false);
  FNewFile = false;
}

// False means that a wanted backup cannot be made. True with an empty Backup means that none is
// needed, either because the file does not exist yet or because the mode asks for none. A
// non-empty TrashFolder exists on disk, and the caller has to remove it.
bool TEditList::BackupTarget(std::string& Backup, std::string& TrashFolder) const {
  Backup.clear();
  TrashFolder.clear();
  if (!FileExists(FFileName)) return true;
  const std::string name = ExtractFileName(FFileName);
  switch (FBackupMode) {
    case 1:
      if (FBackupFolder.empty()) return false;
      Backup = IncludeTrailingPathDelimiter(FBackupFolder) + name;
      return true;
    case 2: Backup = ChangeFileExt(FFileName, ".bak"); return true;
    case 3: {
      // mkdtemp replaces the six X in place, hence the writable string, and creates the folder for
      // the current user alone. The old file keeps its own name inside, so it reaches the trash
      // under that name.
      std::string folder = NativeFileName(ExtractFilePath(FFileName)) + "." + NativeFileName(name) + ".trash-XXXXXX";
      if (!mkdtemp(folder.data())) return false;
      TrashFolder = SystemFileName(folder) + "/";
      Backup = TrashFolder + name;
      return true;
    }
    default: return true;
  }
}

void TEditList::AddEmptyLine() {
  FLayoutStale = true;
  // Makes ParagraphInserted return early, so the filler paragraph gets no records and does not
  // count as an edit. FLayoutStale records that the layout is missing.
  FLoading = true;
  Add("");
  FLoading = false;
}

std::string TEditList::GetFileTitle() const { return ExtractFileName(FFileName); }

void TEditList::SetFileName(const std::string& Name) {
  if (Name == FFileName) return;
  FFileName = Name;
  if (OnFileNameChange) OnFileNameChange(this);
}

void TEditList::SetModified(bool Value) {
  // The event fires on a real change of the flag, so repeated edits notify once.
  if (FLoading || Value == FModified) return;
  FModified = Value;
  if (OnModified) OnModified(this);
}

// ---------------------------------------------------------------------------------------------
// Paragraph changes

int32_t TEditList::Add(const std::string& S) {
  const int32_t index = GetCount();
  TStringList::Insert(index, S);
  // The count after the insertion lies one past the new paragraph and so selects the append
  // branch: a fourth paragraph passes 4, while its index 3 is returned.
  ParagraphInserted(GetCount(), S);
  return index;
}

void TEditList::Insert(int32_t Index, const std::string& S) {
  TStringList::Insert(Index, S);
  ParagraphInserted(Index, S);
}

void TEditList::Put(int32_t Index, const std::string& S) {
  TStringList::Put(Index, S);
  ParagraphChanged(Index, S);
}

void TEditList::Delete(int32_t Index) {
  TStringList::Delete(Index);
  ParagraphDeleted(Index);
}

void TEditList::ParagraphInserted(int32_t Index, const std::string& S) {
  if (FLoading) return;
  if (Index >= GetCount()) {
    InsertLines(GetLineCount(), GetCount() - 1, true, S);
  } else {
    // The records still carry the old numbering, so this finds the lines of the paragraph that
    // stood at Index before; the new lines go in front of them. No such lines means the end of the
    // list.
    const int32_t first = FirstLineOf(Index);
    InsertLines(first < 0 ? GetLineCount() : first, Index, true, S);
  }
}

// Replaces the records of one paragraph at the same place. The new text may wrap into more or
// fewer lines, but the paragraph numbers behind it stay, hence no shift in either call.
void TEditList::ParagraphChanged(int32_t Index, const std::string& S) {
  int32_t first = -1, last = -1;
  LinesOf(Index, first, last);
  RemoveLines(first, last, false);
  InsertLines(first, Index, false, S);
}

void TEditList::ParagraphDeleted(int32_t Index) {
  int32_t first = -1, last = -1;
  LinesOf(Index, first, last);
  RemoveLines(first, last, true);
}

void TEditList::InsertLines(int32_t LineIndex, int32_t Paragraph, bool Shift, const std::string& S) {
  // Takes LineIndex by reference and leaves it behind the new records, where the shift has to
  // begin. If a new paragraph wraps into 3 lines at index 5, LineIndex becomes 8 and the records
  // from 8 on move up by one paragraph.
  FormatLine(Paragraph, true, LineIndex);
  if (Shift)
    for (int32_t i = LineIndex; i < FLineInfos.GetCount(); ++i) ++FLineInfos.At(i)->Line;
  // Grows here but does not shrink when a long paragraph goes; Reformat measures it afresh.
  FMaxLineLength = std::max(FMaxLineLength, Len(S));
  if (IsHeading(Paragraph)) NumberHeadings(FirstLineOf(Paragraph));
  SetModified(true);
}

void TEditList::RemoveLines(int32_t First, int32_t Last, bool Shift) {
  if (First < 0) return;
  bool numbered = false;
  // Runs backwards, so that a deletion does not move the records still to be deleted.
  for (int32_t i = Last; i >= First; --i) {
    // Has to be noted before the record is gone; it decides whether the headings behind need new
    // numbers.
    numbered = numbered || FLineInfos.GetInfo(i).HeadingNo > 0;
    FLineInfos.DeleteInfo(i);
  }
  if (Shift) {
    for (int32_t i = First; i < FLineInfos.GetCount(); ++i) --FLineInfos.At(i)->Line;
    if (numbered) NumberHeadings(First);
  }
  SetModified(true);
}

// ---------------------------------------------------------------------------------------------
// Layout

int32_t TEditList::GetLineCount() const { return std::max(GetCount(), FLineInfos.GetCount()); }

RLineInfo TEditList::GetLineInfo(int32_t Line) const { return FLineInfos.GetInfo(Line); }

void TEditList::SetLineInfo(int32_t Line, const RLineInfo& Info) { FLineInfos.SetInfo(Line, Info); }

int32_t TEditList::FirstLineOf(int32_t Paragraph) const {
  int32_t lo = 0, hi = FLineInfos.GetCount();
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (FLineInfos.GetInfo(mid).Line < Paragraph)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < FLineInfos.GetCount() && FLineInfos.GetInfo(lo).Line == Paragraph ? lo : -1;
}

// Without records First becomes -1 and Last is not touched, so callers set it beforehand.
void TEditList::LinesOf(int32_t Paragraph, int32_t& First, int32_t& Last) const {
  First = FirstLineOf(Paragraph);
  if (First < 0) return;
  Last = First;
  while (Last + 1 < FLineInfos.GetCount() && FLineInfos.GetInfo(Last + 1).Line == Paragraph) ++Last;
}

int32_t TEditList::GetLinesToParagraphEnd(int32_t Line) const {
  int32_t n = 1;
  for (int32_t i = Line; i < GetLineCount() - 1 && !GetLineInfo(i).Last; ++i) ++n;
  return n;
}

bool TEditList::IsParagraphEnd(const TPoint& Pos) const {
  return GetLineInfo(Pos.Y).Last && Pos.X == GetLineWidth(Pos.Y) + 1;
}

// Translates the style into the settings of the indent and wrapping functions and returns the byte
// length of each display line. Indent and FirstIndented go back to the caller, which stores them
// in the records.
TIntegers TEditList::WrapLengths(const std::string& S, int32_t WrapCount, int32_t CharSpacing, int32_t& Indent,
                                 bool& FirstIndented) const {
  const TEditorStyle& st = *FStyle;
  const RLineIndent indent = GetLineIndent(S, {.Mode = st.FViewIndent,
                                               .ItemNumbers = st.FItemizedStatement,
                                               .SceneIndent = st.FHashiraIndentCount,
                                               .DialogueIndent = st.FSerifuIndentCount,
                                               .DirectionIndent = st.FTogakiIndentCount,
                                               .HeaderMarks = st.FHashiraHeader,
                                               .OpenMark = st.FSerifuHeader,
                                               .CloseMark = st.FSerifuFooter,
                                               .Bullets = st.FViewIndentStr});
  Indent = indent.Indent;
  FirstIndented = indent.IsDirection;
  const RLineBreaking breaking{.Indent = Indent,
                               .IndentFirst = FirstIndented,
                               .PixelMode = st.FProportionalFont,
                               .WrapToExtent = st.FColumnCountAuto,
                               .MaxChars = WrapCount,
                               .CharSpace = CharSpacing,
                               .ExpandTabs = st.Shown(eiTab),
                               .TabSize = st.FTabLength,
                               .RemoveRuby = st.Shown(eiRubi),
                               .RemoveAnnotations = st.Shown(eiFootNote),
                               .KeepWords = st.FWordWrap,
                               .Hang = st.FTailHang,
                               .HangChars = st.FHangStr,
                               .Kinsoku = st.FTailAdjust,
                               .NoLineStart = st.FProhibitTopStr,
                               .NoLineEnd = st.FProhibitBottomStr,
                               .ReserveHalf = st.Shown(eiReturn),
                               .SkipLeadingMark = st.FGapLineStyle == 2,
                               .Marks = st.FHashiraHeader,
                               .DialogueIndent = st.FSerifuNameRestore,
                               .DialogueMark = st.FSerifuHeader};
  TIntegers lengths;
  WrapTextLines(FCanvas, S, FMaxWidth, breaking, lengths);
  // An empty result becomes one line over the whole paragraph, so even an empty paragraph gets a
  // record and can be found by FirstLineOf.
  if (lengths.empty()) lengths.push_back(Len(S));
  return lengths;
}

// Writes the records of one paragraph from LineIndex on and leaves LineIndex behind them. Insert
// makes room among existing records; without it they are overwritten, as Reformat does. An index
// outside the list appends.
void TEditList::FormatLine(int32_t Paragraph, bool Insert, int32_t& LineIndex) {
  const std::string& s = Get(Paragraph);
  int32_t indent = 0;
  bool firstIndented = false;
  const TIntegers lengths = WrapLengths(s, FWrapCount, FCharSpacing, indent, firstIndented);
  int32_t start = 1;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    RLineInfo* r = nullptr;
    if (LineIndex < 0 || LineIndex >= FLineInfos.GetCount()) {
      r = FLineInfos.AddInfo();
      LineIndex = FLineInfos.GetCount() - 1;
    } else {
      r = Insert ? FLineInfos.InsertInfo(LineIndex) : FLineInfos.At(LineIndex);
    }
    // Lengths 10, 10 and 4 give the starts 1, 11 and 21 and the rows 0, 1 and 2, with Last on the
    // third. Heading numbers start at 0 until NumberHeadings fills them.
    const int32_t row = static_cast<int32_t>(i);
    *r = RLineInfo{Paragraph, start, lengths[i], row, firstIndented || row > 0 ? indent : 0,
                   i + 1 == lengths.size(), 0, 0};
    start += lengths[i];
    ++LineIndex;
  }
}

// Cut to 32 bits, the count wraps after about 49.7 days; a difference taken as uint32_t stays
// right across one wrap.
uint32_t TEditList::TickCount() const {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The handler can set cancel; without a handler the work goes on. Reformat sends 0 at the start, 1
// for progress, 3 for a long estimate and 4 at the end, and heeds the answer to 3 alone.
bool TEditList::WorkingInfo(int32_t Status, int32_t Index) {
  bool cancel = false;
  if (OnWorkingInfo) OnWorkingInfo(this, Status, Index, cancel);
  return cancel;
}

// Overwrites the records from the front instead of clearing them first, so during the run the new
// layout is followed by remains of the old one. Nothing happens while loading or under a format
// lock.
void TEditList::Reformat() {
  if (FLoading || FFormatLock > 0) return;
  WorkingInfo(0, 0);
  FLineInfos.SetCapacity(std::max(GetCount(), GetLineCount()));
  FMaxLineLength = 0;
  int32_t lineIndex = 0;
  // Slower kinds of layout report more often: proportional fonts after a tenth of the step,
  // unwrapped text after ten steps.
  int32_t interval = FStyle->FProportionalFont                                  ? FProgressStep / 10
                     : FStyle->FColumnCountAuto || FStyle->FColumnCount != 0 ? FProgressStep
                                                                               : FProgressStep * 10;
  FFormatTime = 0;
  const uint32_t start = TickCount();
  for (int32_t p = 0; p < GetCount(); ++p) {
    FormatLine(p, false, lineIndex);
    FMaxLineLength = std::max(FMaxLineLength, Len(Get(p)));
    if (p == EstimateParagraph) {
      const double elapsed = static_cast<uint32_t>(TickCount() - start);
      // Estimated seconds for the rest, halved. With 50000 paragraphs and 6 seconds spent so far:
      // 40000 / 10000 * 6 * 0.5 = 12, which passes the limit of 10 and asks the handler.
      FFormatTime = (GetCount() - EstimateParagraph) / static_cast<double>(EstimateParagraph) * (elapsed / 1000) * 0.5;
      if (FFormatTime >= 10.0) {
        interval = EstimateParagraph;
        if (WorkingInfo(3, lineIndex)) {
          // The records behind the rebuilt ones belong to the old layout: give the rest of the
          // text plain lines so that the records stay in paragraph order and cover every byte.
          FinishUnwrapped(p + 1, lineIndex);
          return;
        }
      }
    }
    // The test for interval > 0 keeps the remainder from dividing by zero when a tenth of a small
    // step rounds to 0.
    if (p > 0 && interval > 0 && p % interval == 0) WorkingInfo(1, p);
  }
  // Drops the remains of a longer old layout, and does so before the numbering, which would
  // otherwise count headings in them.
  FLineInfos.Truncate(lineIndex);
  NumberHeadings(0);
  WorkingInfo(4, lineIndex);
  FNeedsReformat = false;
  FLayoutStale = false;
}

// Gives each paragraph from From on a single unwrapped record, reusing old records as far as they
// reach. FLayoutStale stays set because this part does not follow the style.
void TEditList::FinishUnwrapped(int32_t From, int32_t LineIndex) {
  for (int32_t p = From; p < GetCount(); ++p, ++LineIndex) {
    const int32_t len = Len(Get(p));
    const RLineInfo info{p, 1, len, 0, 0, true, 0, 0};
    if (LineIndex < FLineInfos.GetCount())
      *FLineInfos.At(LineIndex) = info;
    else
      *FLineInfos.AddInfo() = info;
    FMaxLineLength = std::max(FMaxLineLength, len);
  }
  FLineInfos.Truncate(LineIndex);
  FLayoutStale = true;
}

// With nested locks Reformat returns at once until the outermost one is released, so a group of
// changes costs one layout.
void TEditList::UnlockFormat() {
  --FFormatLock;
  Reformat();
}

void TEditList::SetStyle(TEditorStyle* Style) {
  if (!Style) return;
  const TEditorStyle& a = *FStyle;
  const TEditorStyle& b = *Style;
  // Covers the style fields that WrapLengths reads. A new field that affects wrapping belongs here
  // too, or its change would leave the old line breaks standing.
  const bool same =
      a.FViewIndent == b.FViewIndent && a.FItemizedStatement == b.FItemizedStatement &&
      a.FViewIndentStr == b.FViewIndentStr && a.FTogakiIndentCount == b.FTogakiIndentCount &&
      a.FProportionalFont == b.FProportionalFont && a.FColumnCountAuto == b.FColumnCountAuto &&
      a.FColumnCount == b.FColumnCount && a.FColumnSpace == b.FColumnSpace && a.FTabLength == b.FTabLength &&
      a.FWordWrap == b.FWordWrap && a.FTailHang == b.FTailHang && a.FTailAdjust == b.FTailAdjust &&
      a.Shown(eiReturn) == b.Shown(eiReturn) && a.FHangStr == b.FHangStr &&
      a.FProhibitBottomStr == b.FProhibitBottomStr && a.FProhibitTopStr == b.FProhibitTopStr &&
      a.FGapLineStyle == b.FGapLineStyle && a.FHashiraHeader == b.FHashiraHeader &&
      a.FHashiraIndentCount == b.FHashiraIndentCount && a.FSerifuHeader == b.FSerifuHeader &&
      a.FSerifuFooter == b.FSerifuFooter && a.FSerifuNameRestore == b.FSerifuNameRestore &&
      a.FSerifuIndentCount == b.FSerifuIndentCount && a.Shown(eiTab) == b.Shown(eiTab) &&
      a.Shown(eiFootNote) == b.Shown(eiFootNote) && a.Shown(eiBoten) == b.Shown(eiBoten) &&
      a.Shown(eiRubi) == b.Shown(eiRubi);
  // Proportional text wrapped to the window is laid out again even when the compared fields match.
  FNeedsReformat = !same || (b.FProportionalFont && b.FColumnCountAuto);
  // Heading numbers follow a change of the numbering even when the lines wrap as before.
  const bool renumber = a.Shown(eiLineInfo) != b.Shown(eiLineInfo) || a.FLineInfoStyle != b.FLineInfoStyle ||
                        a.GetHeadingStrs()->GetText() != b.GetHeadingStrs()->GetText();
  // Comes after the comparisons, because a refers to this very object and would then equal b.
  FStyle->Assign(Style);
  // A pending layout makes this needless, since Reformat numbers the headings at its end.
  if (renumber && !FNeedsReformat) NumberHeadings(0);
}

// ---------------------------------------------------------------------------------------------
// Positions and display texts

int32_t TEditList::ColumnArgs(int32_t Value, int32_t Line, bool ToPos, bool AtEnd) const {
  // Serves both directions with the same counting settings, so that columns and byte positions
  // agree. The text goes in without its indent, which is passed as a setting; AtEnd matters only
  // for the way from position to column.
  std::string text;
  GetLineText(Line, text);
  const RLineInfo r = GetLineInfo(Line);
  const TEditorStyle& st = *FStyle;
  const RColumnCounting counting{.Indent = r.Indent,
                                 .ExpandTabs = st.Shown(eiTab),
                                 .TabSize = st.FTabLength,
                                 .RemoveRuby = st.Shown(eiRubi),
                                 .RemoveAnnotations = st.Shown(eiFootNote),
                                 .SkipLeadingMark = st.FGapLineStyle == 2,
                                 .Marks = st.FHashiraHeader,
                                 .DialogueIndent = st.FSerifuNameRestore,
                                 .DialogueMark = st.FSerifuHeader};
  if (ToPos) return ColumnToCharPos(text, 1, Value, counting);
  return CharPosToColumn(text, 1, Value, counting, AtEnd ? hcAfter : hcBefore);
}

int32_t TEditList::RowColumnToPos(int32_t Column, int32_t Line) const {
  if (Line < 0 || Line >= GetLineCount()) return Column;
  return ColumnArgs(Column, Line, true, false);
}

int32_t TEditList::RowPosToColumn(int32_t Pos, int32_t Line, bool AtEnd) const {
  if (Line < 0 || Line >= GetLineCount()) return Pos;
  return ColumnArgs(Pos, Line, false, AtEnd);
}

int32_t TEditList::GetLineWidth(int32_t Line) const {
  if (Line < 0 || Line >= GetLineCount()) return 0;
  // Column of the position behind the last byte, less one: ten plain single-column bytes without
  // indent give 11 - 1 = 10.
  return RowPosToColumn(GetLineInfo(Line).Length + 1, Line, false) - 1;
}

bool TEditList::IsTrailByteAt(const TPoint& Pos) const {
  if (Pos.Y < 0 || Pos.Y >= GetLineCount() || Pos.X < 1 || Pos.X > GetLineWidth(Pos.Y)) return false;
  std::string view;
  GetLineViewText(Pos.Y, view);
  return IsTrailByte(view, Pos.X);
}

int32_t TEditList::GetMaxCaretColumn(int32_t Line) const {
  const int32_t w = GetLineWidth(Line);
  // Behind the last character the caret may stand only where the paragraph ends; on a wrapped line
  // that place already belongs to the next line.
  if (GetLineInfo(Line).Last) return w + 1;
  // Steps back onto the lead byte if the line ends in a double-byte character: width 10 then gives
  // 9. An empty line still gives 1.
  return std::max(IsTrailByteAt({w, Line}) ? w - 1 : w, 1);
}

// A line behind the end counts as column 1 of the last line. A line without a record yields the
// default record and so T.Y = -1, which callers test for.
void TEditList::DisplayToText(const TPoint& Pos, TPoint& T) const {
  TPoint p = Pos;
  if (p.Y >= GetLineCount()) p = {1, GetLineCount() - 1};
  const RLineInfo r = GetLineInfo(p.Y);
  T.Y = r.Line;
  // Adds the bytes of the lines before: position 3 in a line with Start 11 is byte 3 + 10 = 13 of
  // the paragraph.
  T.X = std::max(RowColumnToPos(p.X, p.Y), 1) + std::max(r.Start - 1, 0);
}

void TEditList::TextToDisplay(const TPoint& T, bool AtEnd, TPoint& Pos) const {
  Pos.X = T.X;
  Pos.Y = FirstLineOf(T.Y);
  if (Pos.Y < 0) {
    Pos = {T.X, -1};
    return;
  }
  while (Pos.Y < GetLineCount()) {
    const RLineInfo r = GetLineInfo(Pos.Y);
    // A position equal to the length stays on this line. With lengths 10, 10 and 4, byte 10 ends
    // the first line, byte 11 becomes position 1 of the second and byte 13 position 3. The last
    // line takes whatever is left.
    if (r.Last || r.Length >= Pos.X) break;
    Pos.X -= r.Length;
    ++Pos.Y;
  }
  Pos.X = std::max(RowPosToColumn(Pos.X, Pos.Y, AtEnd), 1);
}

TPoint TEditList::ToText(const TPoint& Pos) const {
  TPoint t{0, -1};
  DisplayToText(Pos, t);
  return t;
}

TPoint TEditList::ToDisplay(const TPoint& T, bool AtEnd) const {
  TPoint p{0, -1};
  TextToDisplay(T, AtEnd, p);
  return p;
}

void TEditList::GetLineText(int32_t Line, std::string& S) const {
  S.clear();
  const RLineInfo r = GetLineInfo(Line);
  if (Line < 0 || Line >= GetLineCount() || r.Line < 0 || r.Line >= GetCount()) return;
  S = Copy(Get(r.Line), r.Start, r.Length);
}

// Builds the text as it is drawn, which can differ in length from the stored bytes; columns must
// therefore not be used as byte positions in the paragraph.
void TEditList::GetLineViewText(int32_t Line, std::string& S) const {
  GetLineText(Line, S);
  const RLineInfo r = GetLineInfo(Line);
  if (Line < 0 || Line >= GetLineCount() || r.Line < 0 || r.Line >= GetCount()) return;
  const TEditorStyle& st = *FStyle;
  const std::string& paragraph = Get(r.Line);
  const auto space = [&st](int32_t N) { return SpaceText(N, st.FUseZenkaku); };
  if (st.FSerifuNameRestore && IsEnclosedText(paragraph, st.FSerifuHeader, st.FSerifuFooter)) {
    // Pads a short name so that the opening mark starts at position 7. With plain spaces, a mark
    // at 5 gets two between the two double-byte characters, and a mark at 3 gets two on either
    // side of the single one. From 7 on nothing is added.
    const int32_t p = PosText(st.FSerifuHeader, S), k = 7 - p;
    if (p > 0 && k > 0) {
      if (p == 5)
        S = Copy(S, 1, 2) + space(2) + CopyFrom(S, 3);
      else if (p == 3)
        S = space(2) + Copy(S, 1, 2) + space(2) + CopyFrom(S, 3);
      else
        S = Copy(S, 1, p - 1) + space(k) + CopyFrom(S, p);
    }
  }
  // The indent counts columns, and a full-width space fills two of them: 4 columns take 2 such
  // spaces. It goes in before the tabs are expanded, so that the tab stops count it.
  if (r.Indent > 0) S = space(st.FUseZenkaku ? r.Indent / 2 : r.Indent) + S;
  if (st.Shown(eiTab)) S = ExpandTabs(S, st.FTabLength, '\t');
  if (st.Shown(eiFootNote)) S = RemoveAnnotations(S);
  if (st.Shown(eiRubi)) S = RemoveRubi(S);
  if (st.FGapLineStyle == 2 && IsHeading(r.Line)) S = CopyFrom(S, 3);
}

// ---------------------------------------------------------------------------------------------
// Ranges, text, search, headings, line numbers

TPoint TEditList::EndOfText() const {
  const int32_t last = LastTextLine();
  return {GetLineWidth(last) + 1, last};
}

// Kind selects a character, word, display line, paragraph, page or the whole text, from 1 to 6;
// other values give the empty range at Pos. Last lies behind the range, and a line of -1 means
// that there is none.
void TEditList::GetTextRange(int32_t Kind, const TPoint& Pos, TPoint& First, TPoint& Last) const {
  First = {0, -1};
  Last = {0, -1};
  const TPoint t = ToText(Pos);
  if (t.Y < 0) return;
  const std::string& p = Get(t.Y);
  switch (Kind) {
    case 1: {
      First = Pos;
      TPoint end = t;
      // Behind the last character the range covers the line break and ends at the start of the
      // next paragraph; at the end of the text it stays empty.
      if (t.X > Len(p)) {
        if (t.Y < GetCount() - 1) end = {1, t.Y + 1};
      } else {
        end.X += IsLeadByte(p, t.X) ? 2 : 1;
      }
      Last = ToDisplay(end, true);
      break;
    }
    case 2: {
      // At the paragraph end the word before the caret is taken.
      const TPoint w = GetWordRange(p, t.X == Len(p) + 1 ? t.X - 1 : t.X, 0);
      First = ToDisplay({w.X, t.Y}, false);
      Last = ToDisplay({w.Y, t.Y}, true);
      break;
    }
    case 3:
      First = {GetLineInfo(Pos.Y).Indent + 1, Pos.Y};
      Last = {GetLineWidth(Pos.Y) + 1, Pos.Y};
      break;
    case 4:
      First = ToDisplay({1, t.Y}, false);
      // Includes the line break, except in the last paragraph, which has none.
      Last = t.Y < GetCount() - 1 ? ToDisplay({1, t.Y + 1}, false) : ToDisplay({Len(p) + 1, t.Y}, false);
      break;
    case 5: {
      const int32_t l = FStyle->FLineCountInPage;
      if (l <= 0) break;
      First = {1, (Pos.Y / l) * l};
      Last = First.Y + l < GetLineCount() ? TPoint{1, First.Y + l} : EndOfText();
      break;
    }
    case 6:
      First = {1, 0};
      Last = EndOfText();
      break;
    default:
      First = Last = Pos;
      break;
  }
}

// Moves a cut from the middle of a double-byte character to behind it. In a box, a character
// across the left edge is thus left out and one across the right edge is taken whole.
int32_t TEditList::PastTrailByte(const std::string& P, int32_t X) const {
  return X <= Len(P) && IsTrailByte(P, X) ? X + 1 : X;
}

// Last is not part of the text. From byte 2 of "abc" to byte 2 of the following "de" the result is
// "bc", a line break and "d". A box instead cuts the same columns out of each display line.
void TEditList::GetRangeText(const TPoint& First, const TPoint& Last, std::string& S, bool Box) const {
  S.clear();
  if (First.Y < 0 || Last.Y < 0) return;
  if (Box) {
    for (int32_t i = First.Y; i <= Last.Y; ++i) {
      std::string raw;
      GetLineText(i, raw);
      const int32_t a = PastTrailByte(raw, RowColumnToPos(First.X, i));
      const int32_t b = PastTrailByte(raw, RowColumnToPos(Last.X, i));
      if (i > First.Y) S += CrLf;
      S += Copy(raw, a, b - a);
    }
    return;
  }
  const TPoint a = ToText(First), b = ToText(Last);
  if (a.Y < 0 || b.Y < 0) return;
  // The selection covers the whole document, so the joined text is taken directly.
  if (a == TPoint{1, 0} && b.Y == GetCount() - 1 && b.X > Len(Get(b.Y))) {
    S = GetTextStr();
    return;
  }
  for (int32_t y = a.Y; y <= b.Y; ++y) {
    const std::string& p = Get(y);
    if (y > a.Y) S += CrLf;
    if (a.Y == b.Y)
      S += Copy(p, a.X, b.X - a.X);
    else if (y == a.Y)
      S += CopyFrom(p, a.X);
    else if (y == b.Y)
      S += Copy(p, 1, b.X - 1);
    else
      S += p;
  }
}

// Found becomes the start of the N-th hit, counted from 1, or {-1, -1} if there are fewer. The
// search does not wrap around at the ends of the text.
void TEditList::FindText(const std::string& Text, const TPoint& From, TPoint& Found, int32_t N, bool Forward) const {
  Found = {-1, -1};
  const TPoint t = ToText(From);
  int32_t hits = 0;
  for (int32_t p = t.Y; p >= 0 && p < GetCount(); p += Forward ? 1 : -1) {
    TIntegers positions = PosAll(Text, Get(p), FSearchOptions);
    if (!Forward) std::reverse(positions.begin(), positions.end());
    for (int32_t x : positions) {
      // In the starting paragraph, forward hits must begin at or behind the position and backward
      // hits must end at or before it: a 3-byte hit at 5 covers 5 to 7 and counts from position 7
      // on.
      const bool counts = p != t.Y || (Forward ? x >= t.X : x + Len(Text) - 1 <= t.X);
      if (counts && ++hits == N) {
        Found = ToDisplay({x, p}, false);
        return;
      }
    }
  }
}

void TEditList::FindFirst(const std::string& Text, TPoint& Found) const { FindText(Text, {1, 0}, Found, 1, true); }

// The section runs from the first paragraph containing Text to the one before the next heading: a
// hit in 4 and a heading in 9 give 4 and 8. Without a later heading Last stays -1.
void TEditList::FindSection(const std::string& Text, int32_t& First, int32_t& Last) const {
  First = Last = -1;
  TPoint p;
  FindFirst(Text, p);
  if (p.Y < 0) return;
  First = ToText(p).Y;
  for (int32_t i = First + 1; i < GetCount(); ++i) {
    if (IsHeading(i)) {
      Last = i - 1;
      break;
    }
  }
}

// Screenplay mode goes by the header marks, other modes by the list of heading prefixes; a
// negative result means no heading.
int32_t TEditList::GetHeadingLevel(int32_t Paragraph) const {
  if (Paragraph < 0 || Paragraph >= GetCount()) return -1;
  if (FStyle->FViewIndent == 2) return GetHeaderMarkIndex(Get(Paragraph), FStyle->FHashiraHeader);
  return IndexOfPrefix(Get(Paragraph), FStyle->GetHeadingStrs());
}

void TEditList::NumberHeadings(int32_t FromLine) {
  if (!FStyle->Shown(eiLineInfo) || FStyle->FLineInfoStyle != 4) return;
  const bool screenplay = FStyle->FViewIndent == 2;
  int32_t section = 0, sub = 0;
  // The counters run from the first display line, so that a numbering from FromLine continues
  // the numbers of the headings before it; only the records from FromLine on are written.
  for (int32_t i = 0; i < FLineInfos.GetCount(); ++i) {
    RLineInfo* r = FLineInfos.At(i);
    int32_t headingNo = 0, subNo = 0;
    // A heading is counted on its first display line, so wrapped lines do not raise the number.
    const int32_t level = r->Row == 0 ? GetHeadingLevel(r->Line) : -1;
    if (level >= 0 && screenplay) {
      if (level >= 100) {
        // Levels from 100 on count up within the section, and level 3 keeps the section number.
        // The levels 0, 100, 100, 3, 1 give the headings 1, 1, 1, 1, 2 with the sub-numbers 0,
        // 100, 101, 3, 1.
        subNo = level + sub++;
      } else {
        subNo = level;
        if (level != 3) {
          ++section;
          sub = 0;
        }
      }
      headingNo = section;
    } else if (level >= 0) {
      headingNo = ++section;
    }
    if (i >= FromLine) {
      r->HeadingNo = headingNo;
      r->SubNo = subNo;
    }
  }
  if (OnHeadingChange) OnHeadingChange(this);
}

int32_t TEditList::GetLineNumberDigits() const {
  const int32_t l = FStyle->FLineCountInPage;
  int32_t n = 0;
  switch (FStyle->FLineInfoStyle) {
    case 0: n = GetLineCount(); break;
    case 1: n = GetCount(); break;
    case 2: n = l > 0 ? std::max(GetLineCount() / l, l) : 0; break;
    case 3: n = l > 0 ? GetLineCount() / l + 1 : 0; break;
    case 4:
      // The numbers do not fall towards the end, so the last numbered record holds the largest.
      for (int32_t i = FLineInfos.GetCount() - 1; i >= 0; --i) {
        if (FLineInfos.GetInfo(i).HeadingNo > 0) {
          n = FLineInfos.GetInfo(i).HeadingNo;
          break;
        }
      }
      break;
    default: break;
  }
  // A page length from 1 to 9 adds one digit: 120 lines in style 0 with 5 lines a page give 3 + 1
  // = 4.
  return DecimalDigits(n) + (l >= 1 && l <= 9 ? 1 : 0);
}
