// The text changes of the editor view: insert and delete in stream and box form, hard wrap and
// join. Every paragraph change goes through Put, Insert and Delete, so the display lines, the
// heading numbers and the modified flag follow by themselves.
#include <algorithm>
#include <climits>

#include "editor/EditLists.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"

namespace {

const char* const FullWidthBlank = "　";

// Takes the bytes in front of the 1-based position Pos. The clamp keeps the count valid: "abcd" at
// 3 gives "ab", at 0 nothing, and at 9 the whole text.
std::string Head(const std::string& S, int32_t Pos) { return S.substr(0, static_cast<std::size_t>(std::clamp(Pos - 1, 0, Len(S)))); }

// Counterpart of Head: the bytes from Pos on, so Head and Tail at one position add up to S again.
// "abcd" at 3 gives "cd".
std::string Tail(const std::string& S, int32_t Pos) { return S.substr(static_cast<std::size_t>(std::clamp(Pos - 1, 0, Len(S)))); }

// Blanks filling Columns half-width columns: full-width ones (one per two columns) with
// FullWidth, so that the caret placed behind them by byte count stands where the columns end.
std::string BlankFill(int32_t Columns, bool FullWidth) {
  if (Columns <= 0) return {};
  if (!FullWidth) return SpaceText(Columns, false);
  // Five columns become two full-width blanks and one half-width blank, so an odd count is met
  // exactly.
  return SpaceText(Columns / 2, true) + SpaceText(Columns % 2, false);
}

// Columns of the blanks at the start of S: half-width ones, then two per full-width one.
int32_t LeadingBlankColumns(const std::string& S) {
  // Two half-width blanks and then a full-width one give 4; a half-width blank behind a full-width
  // one ends the count.
  int32_t n = 0;
  std::size_t i = 0;
  while (i < S.size() && S[i] == ' ') ++i, ++n;
  while (S.compare(i, 2, FullWidthBlank) == 0) i += 2, n += 2;
  return n;
}

// The pieces of Text between its CR LF breaks.
std::vector<std::string> SplitAtBreaks(const std::string& Text) {
  // Holds at least one piece, even for an empty text. A text that ends in a break gets an empty
  // last piece, which InsertText looks for; a lone CR or LF stays inside its piece.
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t brk; (brk = Text.find(CrLf, start)) != std::string::npos; start = brk + 2)
    pieces.push_back(Text.substr(start, brk - start));
  pieces.push_back(Text.substr(start));
  return pieces;
}

}  // namespace

// Pos is turned into a text position once; t then follows the inserted text from paragraph to
// paragraph and is turned back into the caret at the end. With Box each piece goes to the next
// display line at the same column, otherwise each break splits the paragraph.
void TEditList::InsertText(const TPoint& Pos, const std::string& Text, REditResult& Result, bool Box) {
  const bool zen = FStyle->FUseZenkaku, headingShown = FStyle->Shown(eiHeading);
  Result.InsertedText.clear();
  Result.Carets.clear();
  bool headingTouched = false;
  // Counted before the change and compared at the end: another number of display lines means that
  // the lines below have moved.
  const int32_t rows = GetLinesToParagraphEnd(Pos.Y);
  Result.FirstLine = GetLineInfo(Pos.Y).Row > 0 && Pos.Y > 0 ? Pos.Y - 1 : Pos.Y;
  Result.LastLine = Pos.Y + rows - 1;
  // A caret beyond the end of its display line gets blanks up to it.
  TPoint at = Pos;
  std::string pad;
  if (const int32_t w = GetLineWidth(Pos.Y); Pos.X > w + 1) {
    // With a line width of 10 and a caret at column 15, four blanks fill columns 11 to 14 and the
    // insertion itself starts at column 11.
    pad = BlankFill(Pos.X - w - 1, zen);
    at.X = w + 1;
  }
  TPoint t = ToText(at);
  const bool wasHeading = IsHeading(t.Y);
  const std::vector<std::string> pieces = SplitAtBreaks(Text);
  if (pieces.size() == 1) {
    const std::string p = Get(t.Y);
    Put(t.Y, Head(p, t.X) + pad + Text + Tail(p, t.X));
    Result.InsertedText = Text;
    t.X += Len(pad) + Len(Text);
    if (headingShown && IsHeading(t.Y) != wasHeading) headingTouched = true;
  } else {
    // "a" plus a break yields "a" and an empty piece. The empty one is left out: in stream form
    // the break has already made the new paragraph, and in box form it has no row to fill.
    const std::size_t count = pieces.back().empty() ? pieces.size() - 1 : pieces.size();
    for (std::size_t i = 0; i < count; ++i) {
      const std::string& piece = pieces[i];
      const bool last = i + 1 == pieces.size();
      const std::string p = Get(t.Y);
      if (Box) {
        Put(t.Y, Head(p, t.X) + pad + piece + Tail(p, t.X));
        if (i > 0) Result.InsertedText += CrLf;
        Result.InsertedText += piece;
        const int32_t endX = t.X + Len(pad) + Len(piece);
        // t still stands in front of the blanks, so the recorded start of the row includes them.
        // Both ends are converted after Put, when the new wrapping is in place.
        Result.Carets.push_back({ToDisplay(t, false), ToDisplay({endX, t.Y}, false)});
        if (i + 1 == count) {
          t.X = endX;
        } else {
          // The next row is the next display line, which may belong to the same wrapped paragraph.
          // Its own width decides the blanks, and a column inside a two-byte character moves past
          // it.
          TPoint d{Pos.X, Result.Carets.back()[0].Y + 1};
          if (IsTrailByteAt(d)) ++d.X;
          const int32_t w = GetLineWidth(d.Y);
          pad = d.X > w + 1 ? BlankFill(d.X - w - 1, zen) : std::string();
          t = ToText(d);
        }
      } else {
        const std::string& piecePad = i == 0 ? pad : std::string();
        if (last) {
          Put(t.Y, Head(p, t.X) + piecePad + piece + Tail(p, t.X));
          t.X += Len(piecePad) + Len(piece);
          Result.InsertedText += piece;
        } else {
          // p is the paragraph as it was before the split. Splitting "  abc" behind the "a" with
          // half-width blanks gives "  a" and "  bc", with t at byte 3 of the second one.
          const std::string indent = BlankFill(FStyle->FEditIndent && !FVerbatim ? LeadingBlankColumns(p) : 0, zen);
          const std::string number = FStyle->FItemizedStatement && !FVerbatim && !GetItemNumberText(p).empty()
                                         ? GetNextItemNumberText(Trim(p))
                                         : std::string();
          // The front part goes in as a new paragraph at t.Y, which pushes the old paragraph to
          // t.Y + 1, where Put leaves it only the indent, the number and the rest.
          Insert(t.Y, Head(p, t.X) + piecePad + piece);
          Put(t.Y + 1, indent + number + Tail(p, t.X));
          t = {Len(indent) + Len(number) + 1, t.Y + 1};
          // The generated indent and number are recorded with the text, so a later insertion of
          // this record needs FVerbatim or it would add them twice.
          Result.InsertedText += piece + CrLf + indent + number;
        }
      }
      if (headingShown && IsHeading(t.Y)) headingTouched = true;
    }
  }
  const TPoint caret = ToDisplay(t, false);
  Result.CaretX = caret.X;
  Result.CaretY = caret.Y;
  if (GetLinesToParagraphEnd(Pos.Y) != rows || pieces.size() > 1 ||
      (FStyle->Shown(eiLineInfo) && FStyle->FLineInfoStyle == 4))
    Result.LastLine = INT32_MAX;
  if (headingTouched || Result.LastLine == INT32_MAX) NumberHeadings(0);
}

// OtherX and OtherY are input as well: a second display position that is carried along with a
// stream deletion and handed back in the new layout. The caller must set them before the call.
void TEditList::DeleteText(const TPoint& First, const TPoint& Last, REditResult& Result, bool Box) {
  bool headingTouched = false;
  const int32_t rows = GetLinesToParagraphEnd(First.Y);
  Result.FirstLine = First.Y;
  Result.DeletedText.clear();
  Result.Carets.clear();
  // All three positions are converted before the first change, because Put and Delete rewrap and
  // the display positions passed in would then point elsewhere.
  const TPoint s = ToText(First), e = ToText(Last);
  TPoint c = ToText({Result.OtherX, Result.OtherY});
  if (Box) {
    // Runs from the bottom up, since a Put can change the number of display lines and so shift the
    // rows below it. The deleted text is therefore built from its end, each row put in front.
    for (int32_t i = Last.Y; i >= First.Y; --i) {
      const int32_t y = GetLineInfo(i).Line;
      const std::string p = Get(y);
      const int32_t a = PastTrailByte(p, ToText({First.X, i}).X);
      const int32_t b = PastTrailByte(p, ToText({Last.X, i}).X);
      Result.DeletedText = p.substr(static_cast<std::size_t>(std::clamp(a - 1, 0, Len(p))),
                                    static_cast<std::size_t>(std::max(b - a, 0))) +
                           (i < Last.Y ? CrLf : "") + Result.DeletedText;
      Put(y, Head(p, a) + Tail(p, b));
    }
    Result.LastLine = Last.Y + GetLinesToParagraphEnd(Last.Y) - 1;
  } else {
    GetRangeText(First, Last, Result.DeletedText, false);
    // Must run before the paragraphs change, as a heading that is deleted or merged can no longer
    // be found afterwards.
    for (int32_t y = s.Y; y <= e.Y; ++y) headingTouched = headingTouched || IsHeading(y);
    Put(s.Y, Head(Get(s.Y), s.X) + Tail(Get(e.Y), e.X));
    // The joined paragraph already holds the rest of e.Y. Deleting downwards from e.Y keeps the
    // remaining indexes valid.
    for (int32_t y = e.Y; y > s.Y; --y) Delete(y);
    if (c.Y == e.Y && c.X > e.X) {
      // Deleting bytes 3 to 5 (s.X 3, e.X 6) takes c.X from 10 to 7. Across paragraphs, s at byte
      // 5 of 2, e at byte 3 of 4 and c at byte 8 of 4 give byte 10 of 2.
      if (s.Y == e.Y)
        c.X -= e.X - s.X;
      else
        c = {s.X + c.X - e.X, s.Y};
    } else if (c.Y > e.Y && e.Y > s.Y) {
      c.Y -= e.Y - s.Y;
    }
    Result.LastLine = First.Y + rows - 1;
  }
  const TPoint other = ToDisplay(c, false), caret = ToDisplay(s, false);
  Result.OtherX = other.X;
  Result.OtherY = other.Y;
  Result.CaretX = caret.X;
  Result.CaretY = caret.Y;
  if (s.Y < e.Y || GetLinesToParagraphEnd(First.Y) != rows) Result.LastLine = INT32_MAX;
  // The new wrapping has pulled the deletion point up to an earlier display line, so the changed
  // range starts one line higher and runs to the end.
  if (Result.CaretY < First.Y) {
    if (Result.FirstLine > 0) --Result.FirstLine;
    Result.LastLine = INT32_MAX;
  }
  if (headingTouched) {
    Result.LastLine = INT32_MAX;
    NumberHeadings(0);
  }
}

// Turns wrapped pieces into real paragraphs for paragraphs a to b - 1; the paragraph of Last is
// not touched. When both ends lie in one paragraph, Result keeps its old contents.
void TEditList::HardWrap(const TPoint& First, const TPoint& Last, RRestoreResult& Result, const TIntegers& Lengths,
                         int32_t WrapCount) {
  const int32_t a = GetLineInfo(First.Y).Line, b = GetLineInfo(Last.Y).Line;
  if (a < 0 || b <= a) return;
  Result.LineCounts.clear();
  Result.Indents.clear();
  Result.FirstIndents.clear();
  int32_t p = a;
  // n counts the original paragraphs while p skips the pieces just made: a paragraph at 3 that
  // becomes two pieces puts the next one at 5.
  for (int32_t n = 0; n < b - a; ++n) {
    const std::string s = Get(p);
    int32_t indent = 0;
    bool firstIndented = false;
    // Given Lengths apply to each paragraph alike and leave the indent at 0; only lengths worked
    // out here bring an indent.
    const TIntegers lengths = Lengths.empty() ? WrapLengths(s, WrapCount, 0, indent, firstIndented) : Lengths;
    int32_t start = 1;
    for (std::size_t j = 0; j < lengths.size(); ++j) {
      const std::string piece =
          BlankFill(firstIndented || j > 0 ? indent : 0, FStyle->FUseZenkaku) +
          s.substr(static_cast<std::size_t>(std::min(start - 1, Len(s))), static_cast<std::size_t>(std::max(lengths[j], 0)));
      start += lengths[j];
      // The pieces are placed behind the original, whose deletion after the loop moves them up to
      // p. Lengths 4, 4 and 2 cut at bytes 1, 5 and 9.
      const int32_t index = p + static_cast<int32_t>(j) + 1;
      if (index >= GetCount())
        Add(piece);
      else
        Insert(index, piece);
    }
    Delete(p);
    Result.LineCounts.push_back(static_cast<int32_t>(lengths.size()));
    Result.Indents.push_back(indent);
    Result.FirstIndents.push_back(firstIndented ? indent : 0);
    p += static_cast<int32_t>(lengths.size());
  }
  // p is now the index of the paragraph that followed the range.
  TPoint caret = ToDisplay({Last.X, p}, false);
  if (caret.Y < 0) caret = EndOfText();
  Result.CaretX = caret.X;
  Result.CaretY = caret.Y;
}

// Joins paragraphs a to b - 1 into one, again without the paragraph of Last. LineCounts receives
// byte lengths here, not numbers of pieces.
void TEditList::JoinLines(const TPoint& First, const TPoint& Last, RRestoreResult& Result, int32_t StripCount) {
  const int32_t a = GetLineInfo(First.Y).Line, b = GetLineInfo(Last.Y).Line;
  if (a < 0 || b <= a) return;
  Result.LineCounts.assign(static_cast<std::size_t>(b - a), 0);
  std::string joined;
  for (int32_t i = a; i < b; ++i) {
    const std::string& p = Get(i);
    // The first paragraph keeps its start. With StripCount 2, "abc" and "  de" become "abcde",
    // while the recorded lengths are the full 3 and 4.
    joined += StripCount > 0 && i > a ? Tail(p, StripCount + 1) : p;
    Result.LineCounts[static_cast<std::size_t>(i - a)] = Len(p);
  }
  for (int32_t i = b - 1; i >= a; --i) Delete(i);
  if (a >= GetCount())
    Add(joined);
  else
    Insert(a, joined);
  TPoint caret = ToDisplay({1, a + 1}, false);
  if (caret.Y < 0) caret = EndOfText();
  Result.CaretX = caret.X;
  Result.CaretY = caret.Y;
}

// Result is reset first, so no argument may refer to a field of it. Deletion comes before
// insertion, and InsertPos travels through DeleteText as its second position.
void TEditList::ReplaceText(const TPoint& From, const TPoint& To, const std::string& Text, const TPoint& InsertPos,
                            bool BoxDelete, bool BoxInsert, bool KeepInsertPos, RReplaceResult& Result) {
  Result = RReplaceResult();
  Result.InsertStart = InsertPos;
  Result.Caret = From;
  Result.FirstLine = From.Y;
  Result.LastLine = To.Y;
  if (!(From == To)) {
    REditResult r;
    r.OtherX = InsertPos.X;
    r.OtherY = InsertPos.Y;
    DeleteText(From, To, r, BoxDelete);
    Result.DeletedText = r.DeletedText;
    Result.InsertStart = {r.OtherX, r.OtherY};
    Result.Caret = {r.CaretX, r.CaretY};
    Result.FirstLine = r.FirstLine;
    Result.LastLine = r.LastLine;
  }
  if (KeepInsertPos) Result.InsertStart = InsertPos;
  Result.InsertEnd = Result.InsertStart;
  if (Text.empty()) return;
  // Measured before InsertText, which changes the width of this line.
  const int32_t width = GetLineWidth(Result.InsertStart.Y);
  REditResult r;
  InsertText(Result.InsertStart, Text, r, BoxInsert);
  // The blanks that led to a caret beyond the line end belong to the insertion: its undo takes
  // them away with the text, and its redo puts them back from the caret position as before.
  if (!BoxInsert && Result.InsertStart.X > width + 1) Result.InsertStart.X = width + 1;
  Result.InsertedText = r.InsertedText;
  Result.Carets = r.Carets;
  Result.InsertEnd = Result.Caret = {r.CaretX, r.CaretY};
  // The two ranges are merged; a LastLine of INT32_MAX from either step wins.
  Result.FirstLine = std::min(Result.FirstLine, r.FirstLine);
  Result.LastLine = std::max(Result.LastLine, r.LastLine);
}

// Without Widths an empty list is passed, which makes HardWrap work out the lengths from Width;
// with Widths only the list counts.
void TEditList::ReformatRange(const TPoint& First, const TPoint& Last, int32_t StripCount, const TIntegers* Widths,
                              int32_t Width, RRestoreResult& Result) {
  if (Width > 0)
    HardWrap(First, Last, Result, Widths ? *Widths : TIntegers(), Width);
  else
    JoinLines(First, Last, Result, StripCount);
}
