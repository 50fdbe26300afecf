// Markup of ruby, emphasis and annotations, character kinds, words and links, and the editor's
// mapping between display columns and byte positions.
#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/system/Nls.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"

// The index of an ending is the kind that GetBotenInfos reports, so the order matters. Each ending
// has 傍点 or 傍線 right before its "］", and by that word GetAnnotationRanges tells an emphasis from
// other annotations.
const std::array<std::string, 10> BotenEndings = {
    "」に傍点］",     "」に白丸傍点］",   "」に丸傍点］",     "」に黒三角傍点］", "」に白三角傍点］",
    "」に二重丸傍点］", "」に蛇の目傍点］", "」に白ゴマ傍点］", "」に傍線］",       "」に二重傍線］"};

const std::array<std::string, 3> UrlPrefixes = {"http://", "https://", "file://"};

// True for each hidden byte of the line last given to BuildHiddenFlags. The index is the 1-based
// byte position, so slot 0 stays unused; the vector is empty when no kind of markup is to be
// hidden.
TBooleans HiddenFlags;

namespace {

const std::string RubiOpen = "《";
const std::string RubiClose = "》";
const std::string RubiBar = "｜";
const std::string AnnotationOpen = "［＃";
const std::string AnnotationClose = "］";
const std::string BotenOpen = "［＃「";

int32_t Length(const std::string& Text) { return static_cast<int32_t>(Text.size()); }

// Byte length of the character starting at the 1-based position Pos.
int32_t CharLenAt(const std::string& Text, int32_t Pos) {
  // A lead byte in the last position counts as one byte, so a cut character does not carry a scan
  // past the end.
  return IsLeadByteValue(static_cast<unsigned char>(Text[Pos - 1])) && Pos < Length(Text) ? 2 : 1;
}

// The 1-based start of every character of Text.
TIntegers CharStarts(const std::string& Text) {
  TIntegers starts;
  // The walk begins at the front because a byte taken alone does not tell whether it leads or
  // trails a character.
  for (int32_t p = 1; p <= Length(Text); p += CharLenAt(Text, p)) starts.push_back(p);
  return starts;
}

// The character of Text that occupies Pos, stepping back from a trail byte; empty outside.
std::string CharAround(const std::string& Text, int32_t Pos) {
  if (Pos < 1 || Pos > Length(Text)) return {};
  if (IsTrailByte(Text, Pos)) --Pos;
  return Text.substr(Pos - 1, CharLenAt(Text, Pos));
}

// True when the character Ch is one of the characters of Set.
bool CharInSet(const std::string& Ch, const std::string& Set) { return !Ch.empty() && PosText(Ch, Set) > 0; }

// The kind is the number of the single flag bit that GetCharTypeFlags sets: 0x4 gives 2, 0x400
// gives 10. No bit, or several, give 0. Mode 1 merges kind 1 into 2 and 5 into 6; mode 2 folds
// everything into 12, 5, 10 or 0.
int32_t KindOfChar(const std::string& Ch, int32_t Mode) {
  if (Ch.empty()) return 0;
  const uint16_t flags = GetCharTypeFlags(Ch);
  int32_t kind = 0;
  for (int32_t k = 0; k <= 13; ++k)
    if (flags == (1u << k)) kind = k;
  if (Mode == 1) {
    if (kind == 1) return 2;
    if (kind == 5) return 6;
  } else if (Mode == 2) {
    if (kind == 12 || kind == 13) return 12;
    // Tested before the kinds below: an ideograph such as "三" has kind 10 and would otherwise come
    // back as 10, not 5.
    if (CharInSet(Ch, "〇一二三四五六七八九号")) return 5;
    if (kind == 1 || kind == 2 || kind == 3 || kind == 5 || kind == 6 || kind == 7) return 5;
    if (kind == 4 || kind == 8 || kind == 9 || kind == 10) return 10;
    return 0;
  }
  return kind;
}

// Every occurrence of each Open with the first Close at or beyond Open + MinOffset, as byte ranges
// (a lone Open when Close is empty). With Exclusive the Close must also start before the next
// Open; otherwise an Open without a Close ends the search.
TPoints FindPairs(const std::string& Text, const std::string& Open, const std::string& Close, int32_t MinOffset,
                  bool Exclusive) {
  TPoints ranges;
  if (Open.empty()) return ranges;
  const TIntegers opens = PosAll(Open, Text, 0);
  if (Close.empty()) {
    for (int32_t o : opens) ranges.push_back(MakePoint(o, o + Length(Open) - 1));
    return ranges;
  }
  const TIntegers closes = PosAll(Close, Text, 0);
  for (std::size_t i = 0; i < opens.size(); ++i) {
    // The binary search relies on PosAll listing the positions in ascending order.
    const auto c = std::lower_bound(closes.begin(), closes.end(), opens[i] + MinOffset);
    // In "《a《b》" the marks open at 1 and 4 and close at 7. With Exclusive only 4..8 is a pair, as
    // 7 lies beyond the second opening; without it both 1..8 and 4..8 are. When one Open finds no
    // Close, no later one can, which is why the non-exclusive search may stop there.
    const bool found = c != closes.end() && (!Exclusive || i + 1 == opens.size() || *c < opens[i + 1]);
    if (found)
      ranges.push_back(MakePoint(opens[i], *c + Length(Close) - 1));
    else if (!Exclusive)
      break;
  }
  return ranges;
}

// Flags are only set, not cleared, so overlapping ranges and repeated calls add up. A range that
// reaches beyond Flags is cut off at its end.
void MarkRanges(const TPoints& Ranges, TBooleans& Flags) {
  for (const TPoint& r : Ranges)
    for (int32_t p = r.X; p <= r.Y && p < static_cast<int32_t>(Flags.size()); ++p) Flags[p] = true;
}

}  // namespace

// Character kinds and words.

uint16_t GetCharTypeFlags(const std::string& Text) {
  if (Text == " ") return 0x1000;
  if (Text == "　") return 0x2000;
  // A middle dot anywhere decides the result for the whole text, before the system's
  // classification is asked.
  if (PosText("・", Text) > 0) return 0x80;
  std::vector<uint16_t> types;
  if (!GetStringTypeLocale(Text, types)) return 0;
  uint16_t result = 0;
  // The flags of all characters are combined, so a mixed text yields several bits. Callers that
  // want one kind must pass a single character, as KindOfChar does.
  for (uint16_t w : types) {
    const bool symbolic = w & (C3_SYMBOL | C3_LEXICAL);
    if (w & C3_HALFWIDTH) {
      // The comparisons are exact: a half-width character with a further type bit falls through to
      // 0x10 or 0x8.
      if (w == C3_HALFWIDTH) result |= 0x2;
      else if (w == (C3_HALFWIDTH | C3_ALPHA)) result |= 0x4;
      else result |= (w & C3_KATAKANA) && !symbolic ? 0x10 : 0x8;
    } else if (w == C3_FULLWIDTH) {
      result |= 0x20;
    } else if (w == (C3_FULLWIDTH | C3_ALPHA)) {
      result |= 0x40;
    } else if (symbolic) {
      result |= 0x80;
    } else {
      // The order decides for a character with several type bits: one marked as both katakana and
      // hiragana counts as katakana.
      result |= (w & C3_KATAKANA) ? 0x100 : (w & C3_HIRAGANA) ? 0x200 : (w & C3_IDEOGRAPH) ? 0x400 : 0x80;
    }
  }
  return result;
}

int32_t GetCharKind(const std::string& Text, int32_t Pos, int32_t Mode) {
  return KindOfChar(CharAround(Text, Pos), Mode);
}

// The order of the arguments matters: (6, 1) is compatible, (1, 6) is not. GetWordRange passes the
// kind at its start position as A.
bool IsCompatibleCharKind(int32_t A, int32_t B) {
  auto in = [](int32_t k, std::initializer_list<int32_t> set) { return std::find(set.begin(), set.end(), k) != set.end(); };
  return A == B || (in(A, {1, 3, 5, 6, 7}) && in(B, {1, 3, 5, 7})) || (in(A, {5, 10}) && in(B, {5, 10}));
}

// The range is half-open: X is the first byte of the word and Y the byte after it. Modes 1 and 2
// end a word at a space, mode 3 at an incompatible kind, other modes at a different kind. In "ab
// cd" position 5 with mode 1 gives (4, 6). Positions outside the text give an empty range.
TPoint GetWordRange(const std::string& Text, int32_t Pos, int32_t Mode) {
  const int32_t len = Length(Text);
  if (Pos <= 0) return MakePoint(0, 0);
  if (Pos > len) return MakePoint(len + 1, len + 1);
  const TIntegers starts = CharStarts(Text);
  // Index of the character that holds Pos.
  const std::size_t at = std::upper_bound(starts.begin(), starts.end(), Pos) - starts.begin() - 1;
  const auto charOf = [&](std::size_t i) { return Text.substr(starts[i] - 1, CharLenAt(Text, starts[i])); };
  const int32_t k0 = KindOfChar(charOf(at), 1);
  // The character at Pos is itself tested only on the way forward. On a space, modes 1 and 2
  // therefore give the word before it, or an empty range if another space or nothing precedes.
  const auto endsWord = [&](std::size_t i) {
    if (Mode == 1 || Mode == 2) return charOf(i) == " ";
    const int32_t kind = KindOfChar(charOf(i), 1);
    return Mode == 3 ? !IsCompatibleCharKind(k0, kind) : kind != k0;
  };
  std::size_t first = at;
  while (first > 0 && !endsWord(first - 1)) --first;
  std::size_t last = at;
  while (last < starts.size() && !endsWord(last)) ++last;
  return MakePoint(starts[first], last < starts.size() ? starts[last] : len + 1);
}

std::string GetWordText(const std::string& Text, int32_t Pos, int32_t Mode) {
  const TPoint r = GetWordRange(Text, Pos, Mode);
  // The check turns the empty ranges, (0, 0) among them, into an empty string before substr could
  // get a negative offset.
  return r.X >= 1 && r.Y > r.X ? Text.substr(r.X - 1, r.Y - r.X) : std::string();
}

// The mask leaves out 0x2, 0x4, 0x8 and 0x1000, the flags of half-width characters other than
// katakana and of the space. One character with a flag inside the mask is enough for false; a text
// without flags, such as an empty one, gives true.
bool IsAsciiText(const std::string& Text) { return (GetCharTypeFlags(Text) & 0xE7F1) == 0; }

// Links.

TPoints GetUrlRanges(const std::string& Text) {
  TPoints ranges;
  // Ranges come out grouped by prefix, not sorted by position.
  for (const std::string& prefix : UrlPrefixes)
    for (int32_t p : PosAll(prefix, Text, 0)) {
      const TPoint word = GetWordRange(Text, p, 1);
      if (word.X == p && word.Y - word.X > 9) ranges.push_back(MakePoint(word.X, word.Y - 1));
    }
  return ranges;
}

bool IsMailAddress(const std::string& Text) {
  static constexpr char allowed[] = "@.-_abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  if (Text.size() <= 6 || PosText(".", Text) == 0 || PosText("@", Text) <= 1) return false;
  return std::all_of(Text.begin(), Text.end(),
                     [](char c) { return c != '\0' && std::memchr(allowed, c, sizeof allowed - 1) != nullptr; });
}

TPoints GetMailRanges(const std::string& Text) {
  TPoints ranges;
  for (int32_t p : PosAll("@", Text, 0)) {
    const TPoint word = GetWordRange(Text, p, 1);
    if (IsMailAddress(Text.substr(word.X - 1, word.Y - word.X))) ranges.push_back(MakePoint(word.X, word.Y - 1));
  }
  return ranges;
}

// Markup ranges and records.

TPoints GetPairRanges(const std::string& Text, const std::string& Open, const std::string& Close) {
  // Pairs are exclusive here, so an opening mark that is followed by another one before any
  // closing mark is skipped, and the ranges do not overlap.
  return FindPairs(Text, Open, Close, 1, true);
}

TPoints GetRubiBarRanges(const std::string& Text) { return GetPairRanges(Text, RubiBar, ""); }

TPoints GetRubiRanges(const std::string& Text) { return GetPairRanges(Text, RubiOpen, RubiClose); }

TPoints GetAnnotationRanges(const std::string& Text) {
  TPoints kept;
  for (const TPoint& r : GetPairRanges(Text, AnnotationOpen, AnnotationClose)) {
    // The two characters before the closing "］". In "［＃「東京」に傍点］" Y is 20, and the 4 bytes from
    // offset 14 are 傍点. Such ranges belong to GetBotenInfos and are left out.
    const std::string word = r.Y >= 6 ? Text.substr(r.Y - 6, 4) : std::string();
    if (word != "傍点" && word != "傍線") kept.push_back(r);
  }
  return kept;
}

TBotenInfos GetBotenInfos(const std::string& Text) {
  TBotenInfos infos;
  for (int32_t kind = 0; kind < static_cast<int32_t>(BotenEndings.size()); ++kind)
    for (const TPoint& r : GetPairRanges(Text, BotenOpen, BotenEndings[kind])) {
      // Bytes of the quotation: the range less the 6 bytes of the opening and the ending. In
      // "東京［＃「東京」に傍点］" the range is 5..24 and the ending has 10 bytes, which leaves 4. The
      // emphasised text is taken to be the 4 bytes just before the annotation, 1..4, held at 1 if
      // the quotation is longer than what precedes. The quoted words themselves are not compared.
      const int32_t quoted = r.Y - r.X - 5 - Length(BotenEndings[kind]);
      infos.push_back({kind, std::max(r.X - quoted, 1), r.X - 1});
    }
  return infos;
}

// For each ruby, finds its text and the base it stands over. In "｜東京《とうきょう》" the ruby range is
// 7..20: the text starts at 9 with 10 bytes, and the bar at 1 puts the base at 3 with 4 bytes.
// Without a bar the base is the run of characters of one kind that ends right before "《".
TRubiInfos GetRubiInfos(const std::string& Text) {
  TRubiInfos infos;
  const TPoints bars = GetRubiBarRanges(Text);
  const TPoints rubies = GetRubiRanges(Text);
  for (std::size_t i = 0; i < rubies.size(); ++i) {
    const int32_t x = rubies[i].X, y = rubies[i].Y;
    RRubiInfo info;
    info.RubiStart = x + 2;
    info.RubiLength = y - x - 3;
    // A ruby at the very start has no base: an empty one at "《".
    info.BaseStart = x > 1 ? GetWordRange(Text, x - 1, 0).X : x;
    if (!bars.empty()) {
      // Looks for the last bar before this ruby. The test after the loop is still needed: the
      // search may end on a first bar that lies behind the ruby, and a bar before the previous
      // ruby belongs to that one.
      std::size_t j = bars.size() - 1;
      while (j > 0 && bars[j].X > x) --j;
      if (bars[j].X < x && (i == 0 || bars[j].X > rubies[i - 1].X)) info.BaseStart = bars[j].X + 2;
    }
    info.BaseLength = x - info.BaseStart;
    infos.push_back(info);
  }
  return infos;
}

// Markup removal and hidden bytes.

std::string DeletePairs(const std::string& Text, const std::string& Open, const std::string& Close) {
  // An empty Open matches nothing and leaves the text as it is. Otherwise nested openings go as a
  // whole: "a《b《c》d" becomes "ad", although GetRubiRanges would report just the inner pair.
  if (Open.empty()) return Text;
  TBooleans gone(Text.size() + 1, false);
  MarkRanges(FindPairs(Text, Open, Close, 1, false), gone);
  std::string result;
  result.reserve(Text.size());
  for (int32_t p = 1; p <= Length(Text); ++p)
    if (!gone[p]) result += Text[p - 1];
  return result;
}

std::string RemoveRubi(const std::string& Text) {
  // The base text stays: "｜東京《とうきょう》" becomes "東京". Bars are removed even where no ruby follows.
  return ReplaceAll(DeletePairs(Text, RubiOpen, RubiClose), RubiBar, "");
}

std::string RemoveAnnotations(const std::string& Text) { return DeletePairs(Text, AnnotationOpen, AnnotationClose); }

void MarkHiddenPairs(const std::string& Text, const std::string& Open, const std::string& Close, TBooleans& Flags) {
  // Flags only grows and keeps what earlier calls marked, so several kinds of markup can be
  // gathered in one vector. The two extra slots are index 0 and the position after the last byte.
  if (Flags.size() < Text.size() + 2) Flags.resize(Text.size() + 2, false);
  MarkRanges(FindPairs(Text, Open, Close, 0, false), Flags);
}

namespace {

// The line and options of the last analysis of BuildHiddenFlags.
struct THiddenFlagsLine {
  // False before the first analysis and after ClearHiddenFlags, so that the default members are
  // not taken for a remembered line.
  bool Valid = false;
  std::string Text;
  std::string HeaderMarks;
  bool RubyFlag = false;
  bool HeaderFlag = false;
  bool AnnotationFlag = false;
};

THiddenFlagsLine HiddenFlagsLine;

}  // namespace

// Fills HiddenFlags for one line and returns early when line and options are those of the last
// call. Code that changes HiddenFlags in another way must call ClearHiddenFlags, or the next call
// for the same line would keep the changed flags.
void BuildHiddenFlags(const std::string& Text, const std::string& HeaderMarks, bool RubyFlag, bool HeaderFlag,
                      bool AnnotationFlag) {
  THiddenFlagsLine& last = HiddenFlagsLine;
  if (last.Valid && last.Text == Text && last.HeaderMarks == HeaderMarks && last.RubyFlag == RubyFlag &&
      last.HeaderFlag == HeaderFlag && last.AnnotationFlag == AnnotationFlag)
    return;
  // Every analysis is remembered, also one that hides nothing, so that the flags always belong
  // to the remembered line.
  last = {true, Text, HeaderMarks, RubyFlag, HeaderFlag, AnnotationFlag};
  HiddenFlags.clear();
  // The flags stay empty here, which HasHiddenFlag reads as nothing hidden.
  if (!RubyFlag && !HeaderFlag && !AnnotationFlag) return;
  HiddenFlags.assign(Text.size() + 2, false);
  if (Text.empty()) return;
  if (RubyFlag) {
    MarkHiddenPairs(Text, RubiOpen, RubiClose, HiddenFlags);
    MarkHiddenPairs(Text, RubiBar, "", HiddenFlags);
  }
  if (AnnotationFlag) MarkHiddenPairs(Text, AnnotationOpen, AnnotationClose, HiddenFlags);
  // A header mark has two bytes at the start of the line. Slots 1 and 2 exist because the text is
  // not empty and the vector is two longer than it.
  if (HeaderFlag && GetHeaderMarkIndex(Text, HeaderMarks) >= 0) {
    HiddenFlags[1] = true;
    HiddenFlags[2] = true;
  }
}

void ClearHiddenFlags() {
  // Both go together: flags cleared alone would be taken for the finished result of the remembered
  // line.
  HiddenFlagsLine = {};
  HiddenFlags.clear();
}

// Editor line routines.

int32_t GetHeaderMarkIndex(const std::string& Text, const std::string& Marks) {
  // Marks is a row of 2-byte marks without separators; a single byte left over at its end is
  // ignored.
  for (std::size_t i = 0; i + 2 <= Marks.size(); i += 2) {
    if (PosText(Marks.substr(i, 2), Text) != 1) continue;
    const int32_t k = static_cast<int32_t>(i / 2) + 1;
    // Entries 6 to 9 give 100, 200, 300 and 400; the others give their 0-based index, so the fifth
    // gives 4 and the tenth 9.
    return k >= 6 && k <= 9 ? (k - 5) * 100 : k - 1;
  }
  return -1;
}

// A text whose closing mark is absent still counts, such as speech that goes on in the next line.
// "太郎「はい」" and "太郎「はい" are enclosed; "太郎「はい」と" is not.
bool IsEnclosedText(const std::string& Text, const std::string& OpenMark, const std::string& CloseMark) {
  if (PosText(OpenMark, Text) == 0) return false;
  if (PosText(CloseMark, Text) == 0) return true;
  return Text.ends_with(CloseMark);
}

namespace {

bool HasHiddenFlag(int32_t Pos) {
  return Pos >= 0 && Pos < static_cast<int32_t>(HiddenFlags.size()) && HiddenFlags[Pos];
}

// How many columns a dialogue line moves so that its opening mark stands on column 7.
int32_t DialogueShift(const std::string& Text, bool DialogueFlag, const std::string& OpenMark,
                      const std::string& CloseMark) {
  // After a name of one 2-byte character the mark stands at 3 and the shift is 4; after two such
  // characters it is 2, with no name 6.
  return DialogueFlag && IsEnclosedText(Text, OpenMark, CloseMark) ? 7 - PosText(OpenMark, Text) : 0;
}

// A column of a dialogue line moved by Shift: the name before the opening mark is spread so that
// the mark lands on column 7.
int32_t ShiftColumn(int32_t Column, int32_t Shift) {
  // The callers feed each result into the next step, so one jump moves all later columns too. With
  // shift 4 the two bytes of the name take columns 3 and 6, and the mark follows on 7. Shifts
  // other than 2, 4 and 6 move nothing.
  switch (Shift) {
    case 2: return Column == 2 ? 4 : Column;
    case 4:
      if (Column == 1) Column = 3;
      return Column == 4 ? 6 : Column;
    case 6: return Column == 1 ? 7 : Column;
    default: return Column;
  }
}

// Every byte takes a column of its own after no indent: nothing to count.
bool ColumnPerByte(const RColumnCounting& Counting) {
  const RColumnCounting& c = Counting;
  return c.Indent == 0 && !c.ExpandTabs && !c.RemoveRuby && !c.RemoveAnnotations && !c.SkipLeadingMark &&
         !c.DialogueIndent;
}

// Finds the hidden markup of Text (HiddenFlags) as Counting hides it; the shift of a dialogue line.
int32_t AnalyseColumns(const std::string& Text, const RColumnCounting& Counting) {
  const RColumnCounting& c = Counting;
  // This replaces the global HiddenFlags, so the caller has to finish its HasHiddenFlag queries
  // before another line is analysed.
  BuildHiddenFlags(Text, c.Marks, c.RemoveRuby, c.SkipLeadingMark, c.RemoveAnnotations);
  return DialogueShift(Text, c.DialogueIndent, c.DialogueMark, c.CloseMark);
}

}  // namespace

const std::string DialogueCloseMark = "」";

// Walks the line and adds up columns until Column is reached. With TabSize 4, "a\tb" maps columns
// 2 to 4 to the tab at 2 and column 5 to 3. A column within the indent gives the first position
// the walk stops at, one beyond the line gives its length plus 1. Without counting options the sum
// is returned unchecked.
int32_t ColumnToCharPos(const std::string& Text, int32_t StartPos, int32_t Column, const RColumnCounting& Counting) {
  const RColumnCounting& c = Counting;
  if (Text.empty()) return 0;
  int32_t result = StartPos + Column - 1;
  if (ColumnPerByte(c)) return result;
  const int32_t shift = AnalyseColumns(Text, c);
  const int32_t len = Length(Text), tab = std::max(c.TabSize, 1);
  int32_t col = c.Indent, p = std::max(StartPos, 1) - 1;
  do {
    // With ruby hidden in "東京《とう》は", the walk jumps from byte 4 to 12, the last byte of "》".
    // Column 4 is thus position 12 and column 5 is 13.
    ++p;
    while (HasHiddenFlag(p)) ++p;
    while (p < len && HasHiddenFlag(p + 1)) ++p;  // a position never rests before hidden markup
    if (p > len) return len + 1;
    int32_t next = c.ExpandTabs && Text[p - 1] == '\t' ? col + tab - (col % tab) : col + 1;
    next = ShiftColumn(next, shift);
    if (next >= Column) result = p;
    col = next;
  } while (col < Column);
  return result;
}

// Counterpart of ColumnToCharPos. For a Pos inside hidden markup, hcAfter gives the column of the
// next visible byte, otherwise that of the last visible byte before it: in "東京《とう》は" position 5
// gives 5 or 4.
int32_t CharPosToColumn(const std::string& Text, int32_t StartPos, int32_t Pos, const RColumnCounting& Counting,
                        THiddenColumn Hidden) {
  const RColumnCounting& c = Counting;
  const bool after = Hidden == hcAfter;
  const int32_t result = StartPos + c.Indent + Pos - 1;
  if (Text.empty() || ColumnPerByte(c)) return result;
  const int32_t shift = AnalyseColumns(Text, c);
  const int32_t len = Length(Text), tab = std::max(c.TabSize, 1);
  int32_t col = c.Indent;
  // The walk goes on past the last byte so that the position behind the text also gets its column;
  // positions farther out fall back to the plain sum.
  for (int32_t p = std::max(StartPos, 1); p - 1 <= len + 1; ++p) {
    if (!HasHiddenFlag(p)) {
      col = ShiftColumn(col + 1, shift);
      if (after && p >= Pos) return col;
    }
    if (!after && p >= Pos) return col;
    // The tab's own column was counted above; the rest of its width is added only now, after Pos
    // was tested. With TabSize 4, "a\tb" gives column 2 for the tab and 5 for "b".
    if (c.ExpandTabs && p <= len && Text[p - 1] == '\t') col = col + tab - ((col - 1) % tab) - 1;
  }
  return result;
}

RLineIndent GetLineIndent(const std::string& Line, const RLineIndenting& Indenting) {
  const RLineIndenting& o = Indenting;
  RLineIndent out;
  if (Line.empty()) return out;
  const int32_t len = Length(Line);
  if (o.Mode == 1) {
    const int32_t bullet = CharLenAt(Line, 1);
    if (CharInSet(Line.substr(0, bullet), o.Bullets)) {
      out.Indent = bullet;
      for (int32_t p = bullet + 1; p <= len;) {
        if (Line[p - 1] == ' ' && p < len) {
          out.Indent += 1;
          p += 1;
        } else if (Line.compare(p - 1, 2, "　") == 0) {
          out.Indent += 2;
          p += 2;
        } else {
          break;
        }
      }
    }
  } else if (o.Mode == 2) {
    // The header mark is tested first, so a scene heading that also contains dialogue marks keeps
    // the scene indent.
    if (GetHeaderMarkIndex(Line, o.HeaderMarks) >= 0) {
      out.Indent = o.SceneIndent;
    } else if (IsEnclosedText(Line, o.OpenMark, o.CloseMark)) {
      out.Indent = o.DialogueIndent;
    } else {
      out.IsDirection = true;
      out.Indent = o.DirectionIndent;
    }
  }
  // An item number counts only where the rules above gave no indent.
  if (o.ItemNumbers && out.Indent == 0) out.Indent = Length(GetItemNumberText(Line));
  return out;
}

namespace {

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// The full-width digit "０".."９" at the 0-based index I, or -1.
int32_t FullWidthDigitAt(const std::string& Line, std::size_t I) {
  // Works on the raw bytes: a lead byte 0x82 with a trail byte from 0x4F for "０" to 0x58 for "９".
  if (I + 1 >= Line.size() || static_cast<unsigned char>(Line[I]) != 0x82) return -1;
  const int32_t d = static_cast<unsigned char>(Line[I + 1]) - 0x4F;
  return d >= 0 && d <= 9 ? d : -1;
}

}  // namespace

// Splits the head of a numbered line: "(12) abc" gives the prefix "(", the number 12 and the
// suffix ") ". INT32_MAX in Number means that the line has no item number; the strings are then
// empty and FullWidth is false.
void ParseItemNumber(const std::string& Line, std::string& Prefix, int32_t& Number, bool& FullWidth,
                     std::string& Suffix) {
  Prefix.clear();
  Suffix.clear();
  Number = INT32_MAX;
  FullWidth = false;
  if (Line.empty()) return;
  const int32_t len = Length(Line);
  // At most one single-byte character may precede the digits; a line that opens with another
  // 2-byte character than a full-width digit has no number.
  const std::string prefix = CharLenAt(Line, 1) == 1 && !IsDigit(Line[0]) ? Line.substr(0, 1) : std::string();
  std::size_t end = prefix.size();
  std::string digits;
  while (end < Line.size() && IsDigit(Line[end])) digits += Line[end++];
  if (digits.empty()) {
    // Full-width digits are tried only if no half-width ones were found, so one number does not
    // mix both.
    for (int32_t d; (d = FullWidthDigitAt(Line, end)) >= 0; end += 2) digits += static_cast<char>('0' + d);
    FullWidth = !digits.empty();
  }
  // Digits that run to the end of the line are a bare number, not an item.
  if (digits.empty() || end >= Line.size()) {
    FullWidth = false;
    return;
  }
  Prefix = prefix;
  Number = StrToIntDef(digits, 0);
  // The suffix reaches through the first ".", " ", "．" or "　" among the characters that start
  // within the next 8 bytes and before the last byte, or through the character where the look
  // stopped.
  const int32_t from = static_cast<int32_t>(end) + 1;
  int32_t p = from;
  while (p < from + 8 && p < len) {
    const std::string ch = Line.substr(p - 1, CharLenAt(Line, p));
    if (ch == "." || ch == " " || ch == "．" || ch == "　") break;
    p += CharLenAt(Line, p);
  }
  // The last step may have left p behind the text, hence the inner limit for the look-up and the
  // outer one for the result.
  const int32_t through = std::min(p + CharLenAt(Line, std::min(p, len)) - 1, len);
  // A longer stretch is ordinary text: "1abcdefgh." keeps the number 1 but gets an empty suffix.
  if (through - from + 1 <= 6) Suffix = Line.substr(from - 1, through - from + 1);
}

namespace {

std::string ItemNumberText(const std::string& Line, int64_t Step) {
  std::string prefix, suffix;
  int32_t number = 0;
  bool fullWidth = false;
  ParseItemNumber(Line, prefix, number, fullWidth, suffix);
  if (number == INT32_MAX) return {};
  // In 64 bits, so that adding the step cannot overflow.
  const int64_t n = number + Step;
  return prefix + (fullWidth ? IntToZenkaku(n) : std::to_string(n)) + suffix;
}

}  // namespace

std::string GetItemNumberText(const std::string& Line) { return ItemNumberText(Line, 0); }

// For "(12) abc" this gives "(13) ", with full-width digits if the line has them.
std::string GetNextItemNumberText(const std::string& Line) { return ItemNumberText(Line, 1); }
