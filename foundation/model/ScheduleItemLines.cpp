// The book line of a schedule item: markers, dates, times, commands "&<tag><modifier>(<value>)"
// and the quoted texts "caption|memo|comment".
//
// A line whose texts or command values hold something the plain form cannot carry (a double
// quote, a "|" in the caption or memo, a typed "\n", a lone CR or LF, ") " in a value, an empty
// caption) is written in the escaped form instead: its first command is "&e(1)", and then every
// text and command value is escaped with "\" (see AppendEscaped). Every other line keeps the
// plain form, so plain lines written before stay readable as they always were.
#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstring>

#include "foundation/calendar/DateStrs.h"
#include "foundation/model/ScheduleItems.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"
#include "foundation/calendar/TimeStrs.h"

namespace {

const char NoDataMessage[] = "データが不完全です。";
const char NoDateSeparatorMessage[] = "日付とデータの区切りがありません。";
const char NoCaptionMessage[] = "スケジュール内容が記述されていません。";

constexpr int32_t TagCondNot = 1;
constexpr int32_t TagCond = 2;
constexpr int32_t TagDisp = 3;
constexpr int32_t TagViewInfo = 4;
constexpr int32_t TagCheck = 5;
constexpr int32_t TagCopyRule = 6;
constexpr int32_t TagIcon = 7;
constexpr int32_t TagAttach = 8;
constexpr int32_t TagOption = 9;
constexpr int32_t TagOptionDeath = 10;
constexpr int32_t TagNumStr = 11;
constexpr int32_t TagSaveFileName = 12;
constexpr int32_t TagInputCaption = 13;
constexpr int32_t TagInputDialog = 14;

constexpr int32_t ShiftToPast = -2147483647;
constexpr int32_t ShiftToFuture = 2147483647;

[[noreturn]] void Fail(const std::string& Message) { throw EConvertError(Message); }

std::string QuotedError(const std::string& What, const std::string& Text) {
  return What + " \"" + Text + "\" が間違っています。";
}

bool StartsWith(const std::string& S, char C) { return !S.empty() && S[0] == C; }

void TrimLeftBlanks(std::string& S) { S.erase(0, S.find_first_not_of(' ')); }

// Trim takes control bytes off with the blanks: those are bytes of the line that are lost.
bool TrimDropsBytes(const std::string& S) {
  const auto trimmed = [](char C) { return static_cast<unsigned char>(C) <= ' '; };
  size_t i = 0;
  for (; i < S.size() && trimmed(S[i]); ++i)
    if (S[i] != ' ') return true;
  for (size_t j = S.size(); j > i && trimmed(S[j - 1]); --j)
    if (S[j - 1] != ' ') return true;
  return false;
}

// An optional sign followed by digits.
bool IsDecimal(const std::string& S) {
  size_t i = !S.empty() && (S[0] == '+' || S[0] == '-') ? 1 : 0;
  if (i == S.size()) return false;
  for (; i < S.size(); ++i)
    if (S[i] < '0' || S[i] > '9') return false;
  return true;
}

// Escaped form: "\\" backslash, "\n" CR LF, "\r" CR, "\l" LF, "\q" double quote, "\b" "|",
// "\p" ")", "\e" an empty entry of an attachment list, "\x" and two hex digits a lead byte
// without its trail byte. Double-byte characters pass whole, so a
// trail byte that looks like "\" or "|" is never touched; a "\" before a double-byte character
// is a backslash of its own.
// Copies the double-byte character at I whole and steps over it; false for a single byte (a lead
// byte without its trail byte, as damaged lines hold, is one).
bool CopyDoubleByte(const std::string& S, size_t& I, std::string& R) {
  if (Cp932CharSize(S, I) != 2) return false;
  R.append(S, I, 2);
  ++I;
  return true;
}

void AppendEscaped(std::string& r, const std::string& S) {
  static const char Hex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < S.size(); ++i) {
    if (CopyDoubleByte(S, i, r)) continue;
    const char c = S[i];
    // A lead byte without its trail byte would take the "\" of a following escape, or the "|"
    // after its text, as its trail byte: it is written as "\x" and two hex digits.
    if (IsCp932LeadByte(static_cast<unsigned char>(c))) {
      r += "\\x";
      r += Hex[static_cast<unsigned char>(c) >> 4];
      r += Hex[static_cast<unsigned char>(c) & 15];
      continue;
    }
    switch (c) {
      case '\\': r += "\\\\"; break;
      case '"': r += "\\q"; break;
      case '|': r += "\\b"; break;
      case ')': r += "\\p"; break;
      case '\n': r += "\\l"; break;
      case '\r':
        if (i + 1 < S.size() && S[i + 1] == '\n') {
          r += "\\n";
          ++i;
        } else {
          r += "\\r";
        }
        break;
      default: r += c;
    }
  }
}

std::string UnescapeLineText(const std::string& S) {
  std::string r;
  r.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    if (CopyDoubleByte(S, i, r)) continue;
    const char c = S[i];
    if (c != '\\' || i + 1 == S.size() || Cp932CharSize(S, i + 1) == 2) {
      r += c;
      continue;
    }
    if (S[i + 1] == 'x' && i + 3 < S.size() && std::isxdigit(static_cast<unsigned char>(S[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(S[i + 3]))) {
      const int byte = std::stoi(S.substr(i + 2, 2), nullptr, 16);
      if (IsCp932LeadByte(static_cast<unsigned char>(byte))) {
        r += static_cast<char>(byte);
        i += 3;
        continue;
      }
    }
    switch (S[++i]) {
      case '\\': r += '\\'; break;
      case 'n': r += "\r\n"; break;
      case 'r': r += '\r'; break;
      case 'l': r += '\n'; break;
      case 'q': r += '"'; break;
      case 'b': r += '|'; break;
      case 'p': r += ')'; break;
      case 'e': break;
      default:
        r += '\\';
        r += S[i];
    }
  }
  return r;
}

// The plain-form text: line breaks as "\n", nothing else changed. A CR is never the second byte
// of a double-byte character, so every CR LF is a line break.
void AppendPlain(std::string& R, const std::string& S) {
  size_t from = 0;
  for (size_t at = S.find("\r\n"); at != std::string::npos; at = S.find("\r\n", from)) {
    R.append(S, from, at - from);
    R += "\\n";
    from = at + 2;
  }
  R.append(S, from, std::string::npos);
}

std::string PlainText(const std::string& S) {
  std::string r;
  AppendPlain(r, S);
  return r;
}

// Caption, memo and comment joined the way the reader splits them: the comment is always the
// third part.
void AppendJoinedTexts(std::string& R, const std::string& Caption, const std::string& Memo, const std::string& Comment,
                       void (*Append)(std::string&, const std::string&)) {
  Append(R, Caption);
  if (!Memo.empty()) {
    R += '|';
    Append(R, Memo);
  }
  if (!Comment.empty()) {
    R += Memo.empty() ? "||" : "|";
    Append(R, Comment);
  }
}

void SplitTexts(const std::string& S, std::string& Caption, std::string& Memo, std::string& Comment,
                std::string (*Unescape)(const std::string&), bool UnescapeAlone) {
  Caption = S;
  Memo.clear();
  const int32_t bar = PosText("|", S);
  if (bar == 0) {
    if (UnescapeAlone) Caption = Unescape(S);
    return;
  }
  Caption = Unescape(S.substr(0, bar - 1));
  Memo = S.substr(bar);
  const int32_t second = PosText("|", Memo);
  if (second > 0) {
    Comment = Unescape(Memo.substr(second));
    Memo.erase(second - 1);
  }
  Memo = Unescape(Memo);
}

// The plain form of a command value carries it unchanged.
bool PlainValueFits(const std::string& S) {
  return S.find('"') == std::string::npos && S.find('\r') == std::string::npos &&
         S.find('\n') == std::string::npos && S.find(") ") == std::string::npos;
}

void AppendCommand(std::string& R, char Tag, const std::string& Modifier, const std::string& Value, bool Escaped) {
  R += '&';
  R += Tag;
  R += Modifier;
  R += '(';
  if (Escaped) AppendEscaped(R, Value);
  else R += Value;
  R += ") ";
}

std::string ConditionModifier(const TDateSetList* List) {
  const int32_t days = List->ShiftDays();
  std::string s;
  if (days == ShiftToPast || days == ShiftToFuture) {
    s = days == ShiftToPast ? "<" : ">";
    // The repeat count only follows a day-by-day move: after a fixed shift it would be read as
    // more digits of the shift.
    if (List->ShiftRepeat() >= 2) s += IntToStr(List->ShiftRepeat());
  } else if (days != 0) {
    s = Signed(days);
  }
  return s;
}

std::string StyleModifier(int32_t Style) { return Style >= 1 ? IntToStr(Style) : std::string(); }

void AppendAttach(std::string& R, const TStrings* Attach, bool Escaped) {
  R += "&x(";
  if (!Escaped) {
    R += JoinText(Attach, "|");
  } else {
    for (int32_t i = 0; i < Attach->GetCount(); ++i) {
      if (i > 0) R += '|';
      const std::string& entry = Attach->Get(i);
      if (entry.empty()) R += "\\e";
      else AppendEscaped(R, entry);
    }
  }
  R += ") ";
}

// How a caption, memo or comment stands to the plain form.
enum TPlainFit {
  pfPlain,   // whole double-byte characters, no quote, bar or backslash, no line break
  pfBreaks,  // the same with line breaks, each a CR LF
  pfCheck,   // anything else: only the round trip through the reader tells
};

TPlainFit PlainFit(const std::string& S) {
  TPlainFit fit = pfPlain;
  for (size_t i = 0; i < S.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(S[i]);
    if (IsCp932LeadByte(c)) {
      // A second byte that looks like "\" or "|" is left to the round trip as well.
      if (Cp932CharSize(S, i) != 2 || S[i + 1] == '\\' || S[i + 1] == '|') return pfCheck;
      ++i;
    } else if (c == '"' || c == '|' || c == '\\' || c == '\n') {
      return pfCheck;
    } else if (c == '\r') {
      if (i + 1 == S.size() || S[i + 1] != '\n') return pfCheck;
      fit = pfBreaks;
      ++i;
    }
  }
  return fit;
}

// Whether the texts need the escaped form: a quote or a lone CR or LF, or texts that the reader
// would not split and unescape back as they are.
bool TextsNeedEscapes(const std::string& Caption, const std::string& Memo, const std::string& Comment) {
  const TPlainFit fits[] = {PlainFit(Caption), PlainFit(Memo), PlainFit(Comment)};
  if (std::none_of(std::begin(fits), std::end(fits), [](TPlainFit F) { return F == pfCheck; }))
    // The plain form carries such texts, except line breaks in a caption alone: the reader
    // unescapes a caption only when a memo or comment follows it.
    return fits[0] == pfBreaks && Memo.empty() && Comment.empty();
  for (const std::string* text : {&Caption, &Memo, &Comment}) {
    const std::string plain = PlainText(*text);
    if (plain.find_first_of("\"\r\n") != std::string::npos) return true;
  }
  std::string joined, caption, memo, comment;
  AppendJoinedTexts(joined, Caption, Memo, Comment, AppendPlain);
  SplitTexts(joined, caption, memo, comment, UnescapeLineBreaks, false);
  return caption != Caption || memo != Memo || comment != Comment;
}

}  // namespace

// Writing

bool TScheduleItem::NeedsEscapedLine() {
  const RRareTexts& rare = Rare();
  if (FCaption.empty() || TextsNeedEscapes(FCaption, FMemo, rare.Comment)) return true;
  for (const std::string* value : {&rare.IconFileName, &rare.Option, &rare.OptionDeath, &rare.NumStr,
                                   &rare.SaveFileName, &rare.InputCaption, &rare.InputDialog})
    if (!PlainValueFits(*value)) return true;
  if (ViewInfo() && !PlainValueFits(ViewInfo()->GetNoQuoteText())) return true;
  if (AttachList()) {
    if (AttachList()->GetCount() == 0 || (AttachList()->GetCount() == 1 && AttachList()->Get(0).empty())) return true;
    // The entries must split back as they are: a "|" inside one, or a lead byte at its end that
    // would pair with the "|" after it, needs the escaped form.
    const std::string joined = JoinText(AttachList(), "|");
    const TArrayString entries = SplitTextByChar(joined, '|');
    if (static_cast<int32_t>(entries.size()) != AttachList()->GetCount()) return true;
    for (int32_t i = 0; i < AttachList()->GetCount(); ++i)
      if (entries[static_cast<size_t>(i)] != AttachList()->Get(i)) return true;
    if (!PlainValueFits(joined)) return true;
  }
  return false;
}

void TScheduleItem::AppendCommands(std::string& S, bool Escaped) {
  if (Escaped) AppendCommand(S, ScheduleCommandTags[EscapedLineTag - 1], std::string(), "1", false);
  if (Cond()) {
    for (int32_t i = 0; i < Cond()->Count(); ++i) {
      TDateSetList* list = Cond()->Items(i);
      AppendCommand(S, list->Condition() ? '&' : '!', ConditionModifier(list), list->GetText(), Escaped);
    }
  }
  if (Disp() && Disp()->GetCount() > 0) AppendCommand(S, 'd', StyleModifier(Disp()->Style()), Disp()->GetText(), Escaped);
  if (DispTime() && DispTime()->GetCount() > 0)
    AppendCommand(S, 'd', StyleModifier(DispTime()->Style()), DispTime()->GetText(), Escaped);
  if (ViewInfo()) AppendCommand(S, 'f', std::string(), ViewInfo()->GetNoQuoteText(), Escaped);
  // Plain numbers, so that a check date made of codes reads back as well.
  if (GetChecked())
    AppendCommand(S, 'c', std::string(),
                  IntToStr(FCheckDate.Year) + "/" + IntToStr(FCheckDate.Month) + "/" + IntToStr(FCheckDate.Day),
                  Escaped);
  if (CheckMakeDate()) AppendCommand(S, 'k', std::string(), CheckMakeDate()->GetText(), Escaped);
  const RRareTexts& rare = Rare();
  if (!rare.IconFileName.empty()) AppendCommand(S, 'i', std::string(), rare.IconFileName, Escaped);
  if (AttachList()) AppendAttach(S, AttachList(), Escaped);
  const std::pair<char, const std::string*> texts[] = {{'o', &rare.Option},       {'q', &rare.OptionDeath},
                                                       {'u', &rare.NumStr},       {'s', &rare.SaveFileName},
                                                       {'a', &rare.InputCaption}, {'n', &rare.InputDialog}};
  for (const auto& [tag, text] : texts)
    if (!text->empty()) AppendCommand(S, tag, std::string(), *text, Escaped);
}

void TScheduleItem::AppendTexts(std::string& S, bool Escaped) {
  S += '"';
  AppendJoinedTexts(S, FCaption, FMemo, Comment(), Escaped ? AppendEscaped : AppendPlain);
  S += '"';
}

std::string TScheduleItem::GetText() {
  if (GetIsError()) return FCaption;
  if (FCaption.empty() && IsBlank()) return std::string();
  const bool escaped = NeedsEscapedLine();
  const bool hasDates = FDate->GetCount() > 0;
  const std::string dates = hasDates ? FDate->GetText() : std::string();
  const bool hasTimes = FTime && FTime->GetCount() > 0;
  const std::string times = hasTimes ? FTime->GetText() : std::string();
  // Room for the whole line without commands (markers, blanks, quotes and bars in the 12), so
  // that a book of many lines holds no spare room; escapes take a little more.
  const size_t texts = FCaption.size() + FMemo.size() + Comment().size();
  std::string s;
  s.reserve(12 + dates.size() + times.size() + (escaped ? texts + texts / 4 + 16 : texts));
  if (FIsFileProperty) s += '=';
  if (FTodo) s += '#';
  if (FPHoliday) s += '@';
  if (FRank != 1) {
    s += static_cast<char>('A' + FRank);
    s += ':';
  }
  if (hasDates) {
    s += dates;
    s += ' ';
  }
  if (hasTimes && !FIsTimeTailOfData) {
    s += times;
    s += ' ';
  }
  AppendCommands(s, escaped);
  AppendTexts(s, escaped);
  if (hasTimes && FIsTimeTailOfData) {
    s += ' ';
    s += times;
  }
  return s;
}

// Reading

void TScheduleItem::SplitScheduleText(const std::string& S, std::string& Caption, std::string& Memo,
                                      std::string& Comment) {
  SplitTexts(S, Caption, Memo, Comment, UnescapeLineBreaks, false);
}

bool TScheduleItem::CutCommand(std::string& Line, std::string& Value, int32_t& Number, int32_t& Count,
                               int32_t& Tag, bool* ModifierDropped) {
  Number = 0;
  Count = 0;
  Tag = 0;
  if (ModifierDropped) *ModifierDropped = false;
  if (Line.empty()) return false;
  Line.insert(0, " ");
  const size_t i = Line.find(" &");
  const size_t j = Line.find(") ");
  if (i == std::string::npos || j == std::string::npos || !(i < j)) return false;
  const size_t k = Line.find('(');
  if (k == std::string::npos || !(i < k && k < j)) return false;
  Value = Line.substr(k + 1, j - k - 1);
  char tagChar = i + 2 < Line.size() ? Line[i + 2] : '\0';
  if (tagChar == 'l') tagChar = 'b';
  const std::string modifier = i + 3 <= k ? Line.substr(i + 3, k - i - 3) : std::string();
  Line.erase(i, j - i + 1);
  const char* found = tagChar ? std::strchr(ScheduleCommandTags, tagChar) : nullptr;
  Tag = found ? static_cast<int32_t>(found - ScheduleCommandTags) + 1 : 0;
  std::string rest = modifier;
  if (!rest.empty() && (rest[0] == '<' || rest[0] == '>')) {
    Number = rest[0] == '<' ? ShiftToPast : ShiftToFuture;
    Count = 1;
    rest.erase(0, 1);
  }
  if (!rest.empty() && Tag >= TagCondNot && Tag <= TagDisp) {
    if (!IsDecimal(rest)) Fail("コマンド \"&" + std::string(1, tagChar) + rest + "\" が間違っています。");
    const int32_t n = StrToInt(rest);
    if (Tag == TagDisp || Count == 0) Number = n;
    else Count = n;
  }
  if (ModifierDropped) *ModifierDropped = !modifier.empty() && (Tag < TagCondNot || Tag > TagDisp);
  return true;
}

void TScheduleItem::ApplyCommand(int32_t Tag, const std::string& RawValue, int32_t Number, int32_t Count,
                                 bool Escaped) {
  const std::string value = Escaped && Tag != TagAttach ? UnescapeLineText(RawValue) : RawValue;
  // A command of a kind the item holds once replaces what an earlier one gave.
  const auto replacing = [this](bool Held) { FReadChanged = FReadChanged || Held; };
  const auto setRare = [&](TRareText Text) {
    replacing(!(Rare().*Text).empty());
    SetRare(Text, value);
  };
  switch (Tag) {
    case TagCondNot:
    case TagCond: {
      WithMessagePrefix("条件の", [&] {
        TDateSetList* list = CreateCond()->Add(value);
        list->SetCondition(Tag == TagCond);
        list->SetShiftDays(Number);
        list->SetShiftRepeat(Count);
      });
      break;
    }
    case TagDisp:
      WithMessagePrefix("予告の", [&] {
        if (IsTimeText(value)) {
          replacing(DispTime() != nullptr);
          Objects().DispTime.reset();
          CreateDispTime()->SetText(value);
          DispTime()->SetStyle(Number);
        } else {
          replacing(Disp() != nullptr);
          Objects().Disp.reset();
          CreateDisp()->SetText(value);
          Disp()->SetStyle(Number);
        }
      });
      break;
    case TagViewInfo:
      replacing(ViewInfo() != nullptr);
      CreateViewInfo()->SetNoQuoteText(value);
      break;
    case TagCheck:
      replacing(FCheckDate != NoDate);
      try {
        FCheckDate = StrToDateEx(value);
      } catch (const Exception&) {
        Fail(QuotedError("チェック日付", value));
      }
      break;
    case TagCopyRule: {
      TOwned<TDateParts> rule = MakeOwned<TDateParts>();
      try {
        rule->SetText(value);
      } catch (const Exception&) {
        Fail(QuotedError("チェック＆複製日付", value));
      }
      replacing(CheckMakeDate() != nullptr);
      SetCheckMakeDate(rule.get());
      break;
    }
    case TagIcon:
      replacing(!IconFileName().empty());
      SetIconFileName(value);
      break;
    case TagAttach: {
      replacing(AttachList() != nullptr);
      if (Escaped) {
        CreateAttach()->Clear();
        if (!RawValue.empty())
          for (const std::string& entry : SplitTextByChar(RawValue, '|')) AttachList()->Add(UnescapeLineText(entry));
      } else if (!value.empty()) {
        SplitText(value, CreateAttach(), "|");
      }
      break;
    }
    case TagOption: setRare(&RRareTexts::Option); break;
    case TagOptionDeath: setRare(&RRareTexts::OptionDeath); break;
    case TagNumStr: setRare(&RRareTexts::NumStr); break;
    case TagSaveFileName: setRare(&RRareTexts::SaveFileName); break;
    case TagInputCaption: setRare(&RRareTexts::InputCaption); break;
    case TagInputDialog: setRare(&RRareTexts::InputDialog); break;
    // A command of a tag the line format does not know is dropped.
    default: FReadChanged = true; break;
  }
}

void TScheduleItem::ReadText(const std::string& S) {
  Clear();
  FReadChanged = false;
  if (S.empty()) return;
  try {
    // A line without a single blank holds no date separator; kept as it is rather than dropped.
    if (S.find(' ') == std::string::npos) Fail(NoDateSeparatorMessage);
    ReadLine(S);
  } catch (const Exception& e) {
    Clear();
    FReadChanged = false;
    SetRare(&RRareTexts::ErrorMessage, e.Message().empty() ? std::string(NoDataMessage) : e.Message());
    FCaption = S;
  }
}

void TScheduleItem::ReadLine(const std::string& S) {
  std::string line = StartsWith(S, '\\') ? UnscrambleText(S.substr(1)) : S;

  // The quoted texts come out first, so that nothing in them disturbs the rest. A quote, a colon
  // or a blank is never a byte of a double-byte character: a plain search finds them.
  // The texts stand between one pair of quotes, or without quotes: a quote without its pair, or
  // one more after the pair, stays in a text where the writer would close it.
  std::string quoted;
  bool hasQuoted = false;
  if (const size_t open = line.find('"'); open != std::string::npos) {
    const size_t close = line.find('"', open + 1);
    if (close == std::string::npos || line.find('"', close + 1) != std::string::npos) FReadChanged = true;
    if (close != std::string::npos) {
      quoted.assign(line, open + 1, close - open - 1);
      line.erase(open, close - open + 1);
      hasQuoted = true;
    }
  }

  auto cutMarker = [&line](size_t Length) {
    line.erase(0, Length);
    if (line.empty()) Fail(NoDataMessage);
  };
  if (StartsWith(line, '=')) {
    FIsFileProperty = true;
    cutMarker(1);
  }
  if (StartsWith(line, '\xDA')) {
    FCheckDate = EveryDate;
    cutMarker(1);
  } else if (StartsWith(line, 'x') || StartsWith(line, ';')) {
    cutMarker(1);
  }
  if (StartsWith(line, '\xDB')) {
    FTodo = true;
    cutMarker(1);
  }
  if (StartsWith(line, '#')) {
    FTodo = true;
    cutMarker(1);
  }
  if (StartsWith(line, '@')) {
    FPHoliday = true;
    cutMarker(1);
  }
  if (line.size() >= 2 && line[0] >= 'A' && line[0] <= 'E' && line[1] == ':') {
    FRank = line[0] - 'A';
    cutMarker(2);
  } else {
    FRank = 1;
  }

  bool escaped = false;
  std::string value;
  int32_t number = 0, count = 0, tag = 0;
  bool modifierDropped = false;
  // Without "&" there is no command to cut.
  if (line.find('&') != std::string::npos) {
    while (CutCommand(line, value, number, count, tag, &modifierDropped)) {
      FReadChanged = FReadChanged || modifierDropped;
      if (tag == EscapedLineTag) escaped = true;
      else ApplyCommand(tag, value, number, count, escaped);
    }
  }

  TrimLeftBlanks(line);
  const size_t blank = line.find(' ');
  if (blank == std::string::npos) Fail(NoDateSeparatorMessage);
  const std::string dateText = line.substr(0, blank);
  WithMessagePrefix("日付の", [&] { FDate->SetText(dateText); });
  line.erase(0, blank + 1);

  if (const size_t colon = line.find(':'); colon != std::string::npos) {
    const size_t before = line.rfind(' ', colon);
    const size_t start = before == std::string::npos ? 0 : before + 1;
    const size_t end = line.find(' ', colon);
    const std::string word = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (IsTimeText(word)) {
      WithMessagePrefix("時間の", [&] { CreateTime()->SetText(word); });
      FIsTimeTailOfData = end == std::string::npos;
      line.erase(start, end == std::string::npos ? std::string::npos : end - start + 1);
    }
  }

  // The comment stays apart from the item while it is empty, as it mostly is.
  std::string comment;
  if (hasQuoted) {
    if (escaped) SplitTexts(quoted, FCaption, FMemo, comment, UnescapeLineText, true);
    else SplitScheduleText(quoted, FCaption, FMemo, comment);
  }
  if (TrimDropsBytes(line)) FReadChanged = true;
  line = Trim(line);
  if (!line.empty()) {
    if (hasQuoted && (escaped || !FCaption.empty()))
      Fail(" \"\" で囲まれていないスケジュール内容が存在します。→ " + line);
    SplitScheduleText(line, FCaption, FMemo, comment);
  }
  SetRare(&RRareTexts::Comment, comment);
  // An escaped line may carry an empty caption on purpose.
  if (FCaption.empty() && !(escaped && hasQuoted)) Fail(NoCaptionMessage);
}

// The form of a line without reading it

namespace {

bool IsDigitByte(char C) { return C >= '0' && C <= '9'; }

// Digits, leading zeros or none, for a number from 1 to Max (the plain reading takes up to nine).
bool IsNumberField(std::string_view S, int32_t Max) {
  if (S.empty() || S.size() > 9) return false;
  int32_t value = 0;
  for (const char c : S) {
    if (!IsDigitByte(c)) return false;
    value = std::min(value * 10 + (c - '0'), Max + 1);
  }
  return value >= 1 && value <= Max;
}

// A year or a month as the reader takes it alone: its number, or "*" or "?".
bool IsWholeField(std::string_view S, int32_t Max) {
  if (S.size() == 1 && (S[0] == '*' || S[0] == '?')) return true;
  return IsNumberField(S, Max);
}

int UpperByte(char C) { return C >= 'a' && C <= 'z' ? C - 'a' + 'A' : C; }

constexpr int Pair(char A, char B) { return A << 8 | B; }

// A day as the reader takes it, in any letter case: its number, "*", "?", a code of the day alone
// ("_" the month's end, "?w", "Hd" ...), or a weekday with nothing (every week), its number in the
// month, "*" (this week) or "_" (the last) after it.
bool IsWholeDay(std::string_view S) {
  if (S.empty()) return false;
  if (IsDigitByte(S[0])) return IsNumberField(S, 31);
  if (S.size() == 1) return S[0] == '_' || S[0] == '*' || S[0] == '?';
  if (S.size() > 3) return false;
  switch (Pair(static_cast<char>(UpperByte(S[0])), static_cast<char>(UpperByte(S[1])))) {
    case Pair('?', 'W'): case Pair('?', 'N'): case Pair('?', 'B'): case Pair('H', 'D'): case Pair('P', 'H'):
    case Pair('S', 'D'): case Pair('A', 'D'):
      return S.size() == 2;
    case Pair('S', 'U'): case Pair('M', 'O'): case Pair('T', 'U'): case Pair('W', 'E'): case Pair('T', 'H'):
    case Pair('F', 'R'): case Pair('S', 'A'):
      return S.size() == 2 || (S[2] >= '1' && S[2] <= '5') || S[2] == '*' || S[2] == '_';
    default: return false;
  }
}

// The bytes that end a field of a date.
constexpr std::array<bool, 256> DateStops = [] {
  std::array<bool, 256> stops{};
  for (const char c : {'/', ',', '~', ' '}) stops[static_cast<unsigned char>(c)] = true;
  return stops;
}();

// A walk over a line in a form the reader surely takes whole (the writer's form, or a spelling of
// it as a person types it): each step passes one piece of it, or fails where the line leaves that
// form.
class TLineLook {
public:
  explicit TLineLook(std::string_view Line) : FLine(Line) {}

  bool Ended() const { return FAt == FLine.size(); }
  bool At(char C) const { return FAt < FLine.size() && FLine[FAt] == C; }
  bool Take(char C) {
    if (!At(C)) return false;
    ++FAt;
    return true;
  }
  // One blank or more.
  bool TakeBlanks() {
    const size_t from = FAt;
    while (At(' ')) ++FAt;
    return FAt > from;
  }

  // Blanks before the dates, or "#", "@" and the rank (A: to E:) before them; blanks may follow
  // the markers, never come before them.
  void TakeMarkers() {
    if (TakeBlanks()) return;
    Take('#');
    Take('@');
    if (FAt + 1 < FLine.size() && FLine[FAt + 1] == ':' && FLine[FAt] >= 'A' && FLine[FAt] <= 'E') FAt += 2;
    TakeBlanks();
  }

  // Date sets joined by ",", each a date or a range of two joined by "~".
  bool TakeDates() {
    do {
      if (!TakeDate() || (Take('~') && !TakeDate())) return false;
    } while (Take(','));
    return true;
  }

  // Time sets joined by ",", each with its alarm and attachment flags and a time or a range.
  bool TakeTimes() {
    do {
      Take('a');
      Take('x');
      if (!TakeTime() || (Take('~') && !TakeTime())) return false;
    } while (Take(','));
    return true;
  }

  // The quoted caption, memo and comment, the caption not empty. Whatever the texts hold, the
  // writer carries them (in the escaped form where the plain one cannot): only their end is looked
  // for.
  bool TakeTexts() {
    if (!Take('"')) return false;
    const size_t close = FLine.find('"', FAt);
    if (close == std::string_view::npos || close == FAt || FLine[FAt] == '|') return false;
    FAt = close + 1;
    return true;
  }

private:
  // Up to three fields joined by "/": the last is the day, the one before it the month, the first
  // the year.
  bool TakeDate() {
    std::string_view fields[3];
    size_t count = 0;
    for (;;) {
      const size_t from = FAt;
      while (FAt < FLine.size() && !DateStops[static_cast<unsigned char>(FLine[FAt])]) ++FAt;
      if (Ended() || count == 3) return false;
      fields[count++] = FLine.substr(from, FAt - from);
      if (FLine[FAt] != '/') break;
      ++FAt;
    }
    if (!IsWholeDay(fields[count - 1])) return false;
    if (count >= 2 && !IsWholeField(fields[count - 2], 12)) return false;
    return count < 3 || IsWholeField(fields[0], 9999);
  }

  // An hour of one or two digits, ":" and a minute of two.
  bool TakeTime() {
    size_t digits = 0;
    while (FAt + digits < FLine.size() && IsDigitByte(FLine[FAt + digits])) ++digits;
    if (digits != 1 && digits != 2) return false;
    FAt += digits;
    if (!Take(':') || FAt + 2 > FLine.size() || !IsDigitByte(FLine[FAt]) || !IsDigitByte(FLine[FAt + 1])) return false;
    FAt += 2;
    return Ended() || !IsDigitByte(FLine[FAt]);
  }

  std::string_view FLine;
  size_t FAt = 0;
};

}  // namespace

TLineForm LineFormOf(std::string_view Line) {
  TLineLook look(Line);
  look.TakeMarkers();
  if (!look.TakeDates() || !look.TakeBlanks()) return lfUnknown;
  // The times stand before the texts or after them, never in both places.
  const bool timesBefore = !look.At('"');
  if (timesBefore && (!look.TakeTimes() || !look.TakeBlanks())) return lfUnknown;
  if (!look.TakeTexts()) return lfUnknown;
  if (!timesBefore && look.TakeBlanks() && !look.Ended() && !look.TakeTimes()) return lfUnknown;
  look.TakeBlanks();
  return look.Ended() ? lfWhole : lfUnknown;
}
