// The text buffer of one memo-editor document: a string list of paragraphs with one display-line
// record per wrapped piece, kept up to date through every paragraph change. It maps text
// positions (byte, paragraph) to display positions (column, display line) and back, prepares the
// texts the view draws, finds texts and headings, numbers headings, and reads and writes the
// document file. The text changes of the view (insert, delete, hard wrap and join) go through it.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <string>

#include "editor/EditInfos.h"
#include "editor/EditorStyles.h"
#include "platform/painting/Graphics.h"
#include "foundation/text/KivoTypes.h"

// The name of a document that was never loaded or saved.
extern const char* const NewDocumentName;
// The message of a failed backup step; the save tells it through the file messages
// (ShowFilesMessage) and goes on.
extern const char* const BackupErrorMessage;

// Progress of Reformat: Status 0 start, 1 progress, 3 estimate (the handler may cancel), 4 done.
using TWorkingInfoEvent = std::function<void(TObject* Sender, int32_t Status, int32_t Index, bool& Cancel)>;

// The line break of the editor's texts.
inline constexpr const char* CrLf = "\r\n";
// A text's length in bytes, as the editor's positions count.
inline int32_t Len(const std::string& S) { return static_cast<int32_t>(S.size()); }

// What a text change tells the view.
struct REditResult {
  int32_t CaretX = 0, CaretY = 0;
  int32_t FirstLine = 0;
  int32_t LastLine = 0;  // INT32_MAX: to the end of the text
  std::string DeletedText;
  std::string InsertedText;
  std::vector<T2Carets> Carets;  // box insertion: start and end of every inserted row
  int32_t OtherX = 0, OtherY = 0;
};

// What ReplaceText did: the texts taken out and put in, where the inserted text lies (InsertStart
// to InsertEnd, the rows of a box in Carets) and where the caret goes by default (behind the
// inserted text, else at the deletion point). FirstLine to LastLine are the display lines that
// changed (LastLine INT32_MAX: to the end of the text).
struct RReplaceResult {
  std::string DeletedText;
  std::string InsertedText;
  std::vector<T2Carets> Carets;
  TPoint InsertStart, InsertEnd, Caret;
  int32_t FirstLine = 0, LastLine = 0;
};

struct RRestoreResult {
  TIntegers LineCounts;
  TIntegers Indents;
  int32_t CaretX = 0, CaretY = 0;
  // HardWrap: the indent columns put in front of the first piece of each processed paragraph (a
  // paragraph shown indented from its first line on), so that an undo can take them off again.
  TIntegers FirstIndents;
};

class TEditList : public TStringList {
public:
  TEditList();
  ~TEditList() override;

  // Whole text and file.
  void NewDocument();
  void Clear() override;
  // The paragraphs joined by CR LF, none after the last.
  std::string GetTextStr() const;
  void SetTextStr(const std::string& Value);
  void Assign(const TStrings& Source);
  // Nothing when the file does not exist. Builds no display lines: the owner reformats on OnReset.
  void LoadFromFile(const std::string& FileName);
  // FileName may be empty: the current name (a free name for a new document).
  void SaveToFile(const std::string& FileName);
  // Where the save keeps the old file by the backup mode (empty: no backup); for the recycle
  // bin, a private folder beside the document (TrashFolder) that holds it until it is moved there.
  // False when the backup place cannot be had.
  bool BackupTarget(std::string& Backup, std::string& TrashFolder) const;
  void AddEmptyLine();
  std::string GetFileTitle() const;
  const std::string& GetFileName() const { return FFileName; }
  void SetFileName(const std::string& Name);
  bool GetModified() const { return FModified; }
  void SetModified(bool Value);
  bool GetReadOnly() const { return FReadOnly; }
  bool GetNewFile() const { return FNewFile; }
  bool GetLoading() const { return FLoading; }

  // Paragraph changes keep the display lines.
  int32_t Add(const std::string& S) override;
  void Insert(int32_t Index, const std::string& S) override;
  void Put(int32_t Index, const std::string& S) override;
  void Delete(int32_t Index) override;

  // Layout.
  int32_t GetLineCount() const;
  RLineInfo GetLineInfo(int32_t Line) const;
  void SetLineInfo(int32_t Line, const RLineInfo& Info);
  int32_t FirstLineOf(int32_t Paragraph) const;
  void LinesOf(int32_t Paragraph, int32_t& First, int32_t& Last) const;
  int32_t GetLinesToParagraphEnd(int32_t Line) const;
  bool IsParagraphEnd(const TPoint& Pos) const;
  void FormatLine(int32_t Paragraph, bool Insert, int32_t& LineIndex);
  void Reformat();
  void LockFormat() { ++FFormatLock; }
  void UnlockFormat();
  void SetStyle(TEditorStyle* Style);
  TEditorStyle* GetStyle() const { return FStyle; }
  void InsertLines(int32_t LineIndex, int32_t Paragraph, bool Shift, const std::string& S);
  void RemoveLines(int32_t First, int32_t Last, bool Shift);
  void ParagraphInserted(int32_t Index, const std::string& S);
  void ParagraphChanged(int32_t Index, const std::string& S);
  void ParagraphDeleted(int32_t Index);

  // Positions and display texts.
  int32_t GetLineWidth(int32_t Line) const;
  int32_t GetMaxCaretColumn(int32_t Line) const;
  bool IsTrailByteAt(const TPoint& Pos) const;
  int32_t RowColumnToPos(int32_t Column, int32_t Line) const;
  int32_t RowPosToColumn(int32_t Pos, int32_t Line, bool AtEnd) const;
  void DisplayToText(const TPoint& Pos, TPoint& T) const;
  void TextToDisplay(const TPoint& T, bool AtEnd, TPoint& Pos) const;
  void GetLineText(int32_t Line, std::string& S) const;
  void GetLineViewText(int32_t Line, std::string& S) const;

  // Ranges, text, search, headings, line numbers.
  void GetTextRange(int32_t Kind, const TPoint& Pos, TPoint& First, TPoint& Last) const;
  void GetRangeText(const TPoint& First, const TPoint& Last, std::string& S, bool Box) const;
  void FindText(const std::string& Text, const TPoint& From, TPoint& Found, int32_t N, bool Forward) const;
  void FindFirst(const std::string& Text, TPoint& Found) const;
  void FindSection(const std::string& Text, int32_t& First, int32_t& Last) const;
  int32_t GetHeadingLevel(int32_t Paragraph) const;
  bool IsHeading(int32_t Paragraph) const { return GetHeadingLevel(Paragraph) >= 0; }
  bool IsHeadingLine(int32_t Line) const { return IsHeading(GetLineInfo(Line).Line); }
  void NumberHeadings(int32_t FromLine);
  int32_t GetLineNumberDigits() const;

  // Text changes of the view.
  void InsertText(const TPoint& Pos, const std::string& Text, REditResult& Result, bool Box);
  void DeleteText(const TPoint& First, const TPoint& Last, REditResult& Result, bool Box);
  // Deletes From..To (a box with BoxDelete), then inserts Text (a box with BoxInsert) at InsertPos,
  // which moves along with the deletion unless KeepInsertPos.
  void ReplaceText(const TPoint& From, const TPoint& To, const std::string& Text, const TPoint& InsertPos,
                   bool BoxDelete, bool BoxInsert, bool KeepInsertPos, RReplaceResult& Result);
  void HardWrap(const TPoint& First, const TPoint& Last, RRestoreResult& Result, const TIntegers& Lengths,
                int32_t WrapCount);
  void JoinLines(const TPoint& First, const TPoint& Last, RRestoreResult& Result, int32_t StripCount);
  // Width above 0: HardWrap at Width, or at Widths when given; else JoinLines taking StripCount bytes.
  void ReformatRange(const TPoint& First, const TPoint& Last, int32_t StripCount, const TIntegers* Widths,
                     int32_t Width, RRestoreResult& Result);

  int32_t GetMaxLineLength() const { return FMaxLineLength; }
  double GetFormatTime() const { return FFormatTime; }
  // Forgets the estimate of the last reformat.
  void ResetFormatTime() { FFormatTime = 0; }
  bool GetNeedsReformat() const { return FNeedsReformat; }
  // The display lines do not follow the paragraphs (after a bulk load, a cleared buffer or a
  // cancelled Reformat) until the next Reformat.
  bool LayoutStale() const { return FLayoutStale; }

  // Set by the view.
  TCanvas* FCanvas = nullptr;
  int32_t FMaxWidth = 0;
  int32_t FWrapCount = 0;
  int32_t FCharSpacing = 0;
  uint8_t FSearchOptions = 0;
  // Inserts take their text as it is: a new paragraph gets no indent and no item number (the
  // undo history puts back or repeats a text it recorded, which already holds them).
  bool FVerbatim = false;
  // 0 nothing, 1 move the old file into FBackupFolder, 2 rename it to ".bak", 3 send it to the trash.
  int32_t FBackupMode = 0;
  std::string FBackupFolder;
  int32_t FProgressStep = 100000;

  TNotifyEvent OnReset;
  TNotifyEvent OnModified;
  TWorkingInfoEvent OnWorkingInfo;
  TNotifyEvent OnFileNameChange;
  TNotifyEvent OnHeadingChange;

protected:
  // Milliseconds of a monotonic clock for Reformat's estimate.
  virtual uint32_t TickCount() const;

private:
  void FireReset() {
    if (OnReset) OnReset(this);
  }
  bool WorkingInfo(int32_t Status, int32_t Index);
  // The wrap lengths of paragraph text S (Indent and FirstIndented from its indent) for WrapCount
  // cells and character spacing CharSpacing.
  TIntegers WrapLengths(const std::string& S, int32_t WrapCount, int32_t CharSpacing, int32_t& Indent,
                        bool& FirstIndented) const;
  // Gives paragraphs From.. one unwrapped display line each from record LineIndex on.
  void FinishUnwrapped(int32_t From, int32_t LineIndex);
  int32_t ColumnArgs(int32_t Column, int32_t Line, bool ToPos, bool AtEnd) const;
  std::string FreeNewFileName() const;
  void WriteDocument(const std::string& FileName) const;
  int32_t LastTextLine() const { return GetLineCount() - 1; }
  TPoint EndOfText() const;
  // The text position of display position Pos.
  TPoint ToText(const TPoint& Pos) const;
  TPoint ToDisplay(const TPoint& T, bool AtEnd) const;
  // Position X of paragraph P moved one byte on when it is the second byte of a character.
  int32_t PastTrailByte(const std::string& P, int32_t X) const;

  std::string FFileName;
  TInfoList FLineInfos;
  TEditorStyle* FStyle = nullptr;
  int32_t FFormatLock = 0;
  bool FLoading = false;
  bool FReadOnly = false;
  bool FModified = false;
  bool FNewFile = true;
  int32_t FMaxLineLength = 0;
  double FFormatTime = 0;
  bool FNeedsReformat = false;
  bool FLayoutStale = true;
};
