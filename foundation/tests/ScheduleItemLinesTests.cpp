#include <gtest/gtest.h>

#include <random>

#include "foundation/tests/DatePrint.h"
#include "foundation/tests/ScheduleLines.h"

TEST(ScheduleItemLine, ReadAndWrittenBack) {
  struct Case { std::string line, written; };
  const Case cases[] = {
      {"=?/?/? スケジュール", "=?/?/? \"スケジュール\""},
      {"#@A:5/3 \"会議\"", "#@A:5/3 \"会議\""},
      {"E:2024/5/3 \"c\"", "E:2024/5/3 \"c\""},
      {"B:5/3 \"c\"", "5/3 \"c\""},
      {"5/3 10:00~11:30 \"c\"", "5/3 10:00~11:30 \"c\""},
      {"5/3 \"c\" 10:00", "5/3 \"c\" 10:00"},
      {"5/3 \"c||comment\"", "5/3 \"c||comment\""},
      {"5/3 \"c|one\\ntwo|x|y\"", "5/3 \"c|one\\ntwo|x|y\""},
      {"5/3,11/3~11/5 &&<2(1/1) &!+5(2/2) &&(3/3) &&>(4/4) \"c\"",
       "5/3,11/3~11/5 &&<2(1/1) &!+5(2/2) &&(3/3) &&>(4/4) \"c\""},
      {"5/3 &d2(1/1) &d(09:00) \"c\"", "5/3 &d2(1/1) &d(09:00) \"c\""},
      {"5/3 &d(1/1) &d(2/2) \"c\"", "5/3 &d(2/2) \"c\""},
      {"5/3 &f(1,ＭＳ Ｐゴシック,9,Normal,0,,clBlack,clWhite,clBlack) \"c\"",
       "5/3 &f(1,ＭＳ Ｐゴシック,9,Normal,0,,clBlack,clWhite,clBlack) \"c\""},
      {"5/3 &c(2024/5/3) &k(+1/-1) \"c\"", "5/3 &c(2024/5/3) &k(+1/-1) \"c\""},
      // An empty copy rule stays empty; "0" is the every-day pattern.
      {"5/3 &k() \"c\"", "5/3 &k() \"c\""},
      {"5/3 &k(0) \"c\"", "5/3 &k(0) \"c\""},
      {"5/3 &n(plug) &s(book) &a(ac) &u(12) &q(qd) &o(op) &x(C:\\a.txt|http://x/) &i(i.bmp) \"c\"",
       "5/3 &i(i.bmp) &x(C:\\a.txt|http://x/) &o(op) &q(qd) &u(12) &s(book) &a(ac) &n(plug) \"c\""},
      {"5/3 &x(a|) \"c\"", "5/3 &x(a|) \"c\""},
      // Ordinary values of every kind stay in the plain form: patterns with weekdays, steps and
      // offsets, times with alarm and file flags, blanks, "(", "&" and ":" inside values and texts.
      {"5/Su2,2010^2/5/3,5/3+1,5/SU^w,5/3~ a9:00~11:30,x13:00 \"c\"",
       "5/Su2,2010^2/5/3,5/3+1,5/Su^w,5/3~0 a09:00~11:30,x13:00 \"c\""},
      {"5/3 \"c\" a9:00", "5/3 \"c\" a09:00"},
      {"5/3 &&(1/1~1/3) &!-3(+1) &d3(-3) &d2(a9:00~9:30) &k(5/Su2) \"c\"",
       "5/3 &&(1/1~1/3) &!-3(+1) &d3(-3) &d2(a09:00~09:30) &k(5/Su2) \"c\""},
      {"5/3 &f(1,ＭＳ ゴシック,9,Bold,1,2,clRed,clWhite,clBlack) &x(C:\\a b\\c (1).txt|http://x.jp/?a=(1)) "
       "&o(a &b (c)) \"c (a) & b: 10:00|m\\nn|x\"",
       "5/3 &f(1,ＭＳ ゴシック,9,Bold,1,2,clRed,clWhite,clBlack) &x(C:\\a b\\c (1).txt|http://x.jp/?a=(1)) "
       "&o(a &b (c)) \"c (a) & b: 10:00|m\\nn|x\""},
      // An empty attachment value leaves no list; unknown and retired tags are dropped.
      {"5/3 &x() &z(what) &l(old) \"c\"", "5/3 \"c\""},
      // Older markers.
      {"\xDA" "5/3 \"c\"", "5/3 &c(-1/-1/-1) \"c\""},
      {"x5/3 \"c\"", "5/3 \"c\""},
      {";\xDB" "5/3 \"c\"", "#5/3 \"c\""},
      // Unquoted caption, and a protected line ("5/3 X-Y").
      {"5/3 会議", "5/3 \"会議\""},
      {"\\T 9WZ-A", "5/3 \"X-Y\""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TOwned<TScheduleItem> item = ReadLine(c.line);
    EXPECT_EQ(item->ErrorMessage(), "");
    EXPECT_EQ(item->GetText(), c.written);
    EXPECT_TRUE(ReadLine(c.written)->Equals(item.get()));
  }
}

TEST(ScheduleItemLine, ValuesOfALine) {
  TOwned<TScheduleItem> item = ReadLine("=#@C:5/3 &&<3(1/1) &d2(09:00) &c(2024/5/6) \"cap|m1\\nm2||c\" 10:00");
  EXPECT_TRUE(item->IsFileProperty());
  EXPECT_TRUE(item->Todo());
  EXPECT_TRUE(item->PHoliday());
  EXPECT_EQ(item->Rank(), 2);
  EXPECT_EQ(item->Caption(), "cap");
  EXPECT_EQ(item->Memo(), "m1\r\nm2");
  EXPECT_EQ(item->Comment(), "|c");
  EXPECT_EQ(item->CheckDate(), (RDate{2024, 5, 6}));
  ASSERT_NE(item->Cond(), nullptr);
  TDateSetList* cond = item->Cond()->Items(0);
  EXPECT_TRUE(cond->Condition());
  EXPECT_EQ(cond->ShiftDays(), -2147483647);
  EXPECT_EQ(cond->ShiftRepeat(), 3);
  ASSERT_NE(item->DispTime(), nullptr);
  EXPECT_EQ(item->DispTime()->Style(), 2);
  EXPECT_EQ(item->Disp(), nullptr);
  EXPECT_TRUE(item->IsTimeTailOfData());
  EXPECT_EQ(item->GetMainTime(), (RTime{10, 0}));

  // A caption without memo keeps a typed "\n" as it is.
  EXPECT_EQ(ReadLine("5/3 \"a\\nb\"")->Caption(), "a\\nb");
}

TEST(ScheduleItemLine, BadLinesAreKeptWithTheirMessage) {
  struct Case { std::string line, message; };
  const Case cases[] = {
      {"=#\"a b\"", "データが不完全です。"},
      {"5/3 &dx(1/1) \"c\"", "コマンド \"&dx\" が間違っています。"},
      {"5/3 &&<y(1/1) \"c\"", "コマンド \"&&y\" が間違っています。"},
      {"5/3 &c(2024/x/1) \"c\"", "チェック日付 \"2024/x/1\" が間違っています。"},
      {"5/3 &k(bad) \"c\"", "チェック＆複製日付 \"bad\" が間違っています。"},
      {"  \"a b\"", "日付とデータの区切りがありません。"},
      {"5/3 word \"c\"", " \"\" で囲まれていないスケジュール内容が存在します。→ word"},
      {"5/3 \"a\"b\"", " \"\" で囲まれていないスケジュール内容が存在します。→ b\""},
      {"5/3 10:00", "スケジュール内容が記述されていません。"},
      {"5/3 \"\"", "スケジュール内容が記述されていません。"},
      // A line without any blank would come back as nothing: it is kept like a bad line.
      {"5/3\"c\"", "日付とデータの区切りがありません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TOwned<TScheduleItem> item = ReadLine(c.line);
    EXPECT_TRUE(item->IsError());
    EXPECT_EQ(item->ErrorMessage(), c.message);
    EXPECT_EQ(item->Caption(), c.line);
    EXPECT_EQ(item->GetText(), c.line);
  }
}

TEST(ScheduleItemLine, MessagesOfThePatternReaders) {
  // The readers of dates, times, conditions and notices put their own words in front.
  const std::pair<std::string, std::string> cases[] = {
      {"5/xx \"c\"", "日付の"},
      {"5/3 1x:00 \"c\"", "時間の"},
      {"5/3 &&(5/xx) \"c\"", "条件の"},
      {"5/3 &d(5/xx) \"c\"", "予告の"},
  };
  for (const auto& [line, head] : cases) {
    SCOPED_TRACE(line);
    TOwned<TScheduleItem> item = ReadLine(line);
    EXPECT_EQ(item->ErrorMessage().rfind(head, 0), 0u) << item->ErrorMessage();
    EXPECT_GT(item->ErrorMessage().size(), head.size());
    EXPECT_EQ(item->GetText(), line);
  }
}

TEST(ScheduleItemLine, CutCommand) {
  struct Case { std::string line; bool found; std::string value; int32_t number, count, tag; std::string rest; };
  const Case cases[] = {
      {"5/3 &d3(1/1) x", true, "1/1", 3, 0, 3, " 5/3 x"},
      {"&!>2(1/1) ", true, "1/1", 2147483647, 2, 1, " "},
      {"&&-4(1/1) ", true, "1/1", -4, 0, 2, " "},
      {"&q7(v) ", true, "v", 0, 0, 10, " "},
      {"&?(v) ", true, "v", 0, 0, 0, " "},
      {"5/3 &d(1/1)", false, "", 0, 0, 0, " 5/3 &d(1/1)"},
      {"5/3 (x) &d ", false, "", 0, 0, 0, " 5/3 (x) &d "},
      {"", false, "", 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string line = c.line, value;
    int32_t number = -9, count = -9, tag = -9;
    EXPECT_EQ(TScheduleItem::CutCommand(line, value, number, count, tag), c.found);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(tag, c.tag);
    EXPECT_EQ(line, c.rest);
  }
}

TEST(ScheduleItemLine, TextsThePlainFormCannotCarryAreEscaped) {
  struct Case { std::string caption, memo, option, attach, written; };
  const Case cases[] = {
      // Ordinary texts keep the plain form, backslashes included.
      {"C:\\temp", "", "", "", "5/3 \"C:\\temp\""},
      {"表ソ|", "", "", "", "5/3 &e(1) \"表ソ\\b\""},
      {"say \"hi\"", "a|b", "", "", "5/3 &e(1) \"say \\qhi\\q|a\\bb\""},
      {"typed \\n", "", "", "", "5/3 \"typed \\n\""},
      {"typed \\n", "m", "", "", "5/3 &e(1) \"typed \\\\n|m\""},
      {"one\r\ntwo", "", "", "", "5/3 &e(1) \"one\\ntwo\""},
      // Double-byte characters whose trail byte is "\" or "|" are no escape and no separator.
      {"表ソn", "ポ", "", "aソポ.txt", "5/3 &x(aソポ.txt) \"表ソn|ポ\""},
      {"c", "", "x) y", "", "5/3 &e(1) &o(x\\p y) \"c\""},
      {"c", "", "", "report (final) v2.doc", "5/3 &e(1) &x(report (final\\p v2.doc) \"c\""},
      {"", "memo", "", "", "5/3 &e(1) \"|memo\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    TOwned<TScheduleItem> item = ReadLine("5/3 \"x\"");
    item->SetCaption(c.caption);
    item->SetMemo(c.memo);
    item->SetOption(c.option);
    if (!c.attach.empty()) item->CreateAttach()->Add(c.attach);
    EXPECT_EQ(item->GetText(), c.written);
    EXPECT_TRUE(ReadLine(c.written)->Equals(item.get()));
  }
}

TEST(ScheduleItemLine, EveryWrittenLineReadsBackAsTheSameItem) {
  THostileItems items(20240503);
  for (int32_t i = 0; i < 2000; ++i) {
    TOwned<TScheduleItem> item = MakeOwned<TScheduleItem>(nullptr);
    items.Fill(item.get());
    const std::string line = item->GetText();
    SCOPED_TRACE(line);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    TOwned<TScheduleItem> back = ReadLine(line);
    ASSERT_EQ(back->ErrorMessage(), "");
    ASSERT_TRUE(back->Equals(item.get()));
    ASSERT_EQ(back->GetText(), line);
  }
}

TEST(ScheduleItemLine, ConditionShiftsReadBack) {
  struct Case { int32_t days, repeat; std::string command; int32_t readDays, readRepeat; };
  const Case cases[] = {
      {-2147483647, 2, "&&<2(1/1)", -2147483647, 2},
      {2147483647, 1, "&&>(1/1)", 2147483647, 1},
      {5, 0, "&&+5(1/1)", 5, 0},
      {-3, 0, "&&-3(1/1)", -3, 0},
      // A repeat count means nothing after a fixed shift; written there it would turn +5 into +53.
      {5, 3, "&&+5(1/1)", 5, 0},
      {0, 0, "&&(1/1)", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    TOwned<TScheduleItem> item = ReadLine("5/3 \"c\"");
    TDateSetList* cond = item->CreateCond()->Add("1/1");
    cond->SetShiftDays(c.days);
    cond->SetShiftRepeat(c.repeat);
    EXPECT_EQ(item->GetText(), "5/3 " + c.command + " \"c\"");
    TOwned<TScheduleItem> back = ReadLine(item->GetText());
    EXPECT_EQ(back->Cond()->Items(0)->ShiftDays(), c.readDays);
    EXPECT_EQ(back->Cond()->Items(0)->ShiftRepeat(), c.readRepeat);
  }
}

// Hand-edited and damaged lines: what the reader takes it writes back with the same meaning, and
// what it cannot keep so it refuses at once and keeps verbatim.
TEST(ScheduleItemLine, DamagedLinesKeepTheirMeaning) {
  const struct {
    std::string Line;
    std::string Written;  // empty: an error line, written back verbatim
  } cases[] = {
      // Empty entries of a date list, no date at all, and year 0 have no written form.
      {"5/3, \"会議\"", ""},
      {"5/3,,5/4 \"会議\"", ""},
      {"\" 会議", ""},
      {"\t \"会議\"", ""},
      {"\x01\x02 \"会議\"", ""},
      {"00/1/1 \"元日\"", ""},
      {"5/3 &!(5/4,) \"会議\"", ""},
      {"5/3 &d(,) \"会議\"", ""},
      {"5/3~ \"会議\"", "5/3~0 \"会議\""},
      // A backslash before a double-byte character is a backslash of its own.
      {"5/3 &e(1) \"\\ソn\"", "5/3 \"\\ソn\""},
      {"5/3 &e(1) \"a\\表\\\\|\\ポ\"", "5/3 \"a\\表\\|\\ポ\""},
      // A lead byte without its trail byte before an escape or the "|" of the next text.
      {"5/3 &e(1) \"a\\x82\\q|m\\x82\"", "5/3 &e(1) \"a\\x82\\q|m\\x82\""},
      {"5/3 &e(1) &x(\\ソ|b) \"c\"", "5/3 &x(\\ソ|b) \"c\""},
      // Twelve-hour times past the day.
      {"5/3 96:00pm \"会議\"", ""},
      {"5/3 +95:00pm \"会議\"", ""},
      {"5/3 13:00pm \"会議\"", ""},
      {"5/3 25:00am \"会議\"", ""},
      {"5/3 12:30pm \"会議\"", "5/3 0:30am \"会議\""},
      {"5/3 13:00am \"会議\"", "5/3 1:00pm \"会議\""},
      // Era years before or past the calendar.
      {"T2147483647/5/3 \"会議\"", ""},
      {"H-2147483647/5/3 \"会議\"", ""},
      {"H-1989/5/3 \"会議\"", ""},
      {"H30/5/3 \"会議\"", "H30/5/3 \"会議\""},
      // A lead byte without its trail byte at the end of a text.
      {"5/3 \"会議\x82\"", "5/3 \"会議\x82\""},
      {"5/3 &o(a\x82) \"会議\"", "5/3 &o(a\x82) \"会議\""},
      {"5/3 &e(1) \"会議\x82\"", "5/3 \"会議\x82\""},
      {"5/3 \"会議\x82|メモ\x82\"", "5/3 \"会議\x82|メモ\x82\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    TOwned<TScheduleItem> item = ReadLine(c.Line);
    if (c.Written.empty()) {
      EXPECT_TRUE(item->IsError());
      EXPECT_EQ(item->GetText(), c.Line);
      continue;
    }
    ASSERT_EQ(item->ErrorMessage(), "");
    EXPECT_EQ(item->GetText(), c.Written);
    TOwned<TScheduleItem> back = ReadLine(item->GetText());
    EXPECT_TRUE(back->Equals(item.get()));
    EXPECT_EQ(back->GetText(), c.Written);
  }
  // The messages name the faulty part as the other reading errors do.
  EXPECT_EQ(ReadLine("5/3,,5/4 \"会議\"")->ErrorMessage(), "日付の2番目の日付 \"\" が間違っています。");
  EXPECT_EQ(ReadLine("T2147483647/5/3 \"会議\"")->ErrorMessage(), "日付の年の部分 \"T2147483647\" が間違っています。");
  EXPECT_EQ(ReadLine("5/3 96:00pm \"会議\"")->ErrorMessage(), "時間の時の部分 \"96\" が間違っています。");
}

// Each spelling the reader takes whole, both ways: the typed line and the written one read as the
// same item, with nothing dropped, and both are written as the written line.
TEST(ScheduleItemLine, SpellingsOfALineReadAsTheLineTheWriterGives) {
  for (const RSpelling& row : HandSpellings) {
    SCOPED_TRACE(row.Hand);
    TOwned<TScheduleItem> hand = ReadLine(row.Hand);
    TOwned<TScheduleItem> written = ReadLine(row.Written);
    ASSERT_EQ(hand->ErrorMessage(), "");
    EXPECT_FALSE(hand->ReadChanged());
    EXPECT_FALSE(written->ReadChanged());
    EXPECT_TRUE(hand->Equals(written.get()));
    EXPECT_EQ(hand->GetText(), row.Written);
    EXPECT_EQ(written->GetText(), row.Written);
  }
}

// What the reader drops or must close is told by the item: a command it does not know, a modifier
// its tag ignores, a command a later one replaces, a quote without its pair, control bytes around
// the texts. A line it cannot read is kept as it was and tells nothing.
TEST(ScheduleItemLine, TheReaderTellsWhatItDrops) {
  const struct {
    const char* Line;
    bool Dropped;
  } cases[] = {
      {"5/3 &z(1) \"a\"", true},
      {"5/3 &l(1) \"a\"", true},
      {"5/3 &o5(x) \"a\"", true},
      {"5/3 &o(x) &o(y) \"a\"", true},
      {"5/3 &d(1) &d(2) \"a\"", true},
      {"\xDA" "5/3 &c(2024/1/1) \"a\"", true},
      {"5/3 \"a", true},
      {"5/3 a\"", true},
      {"5/3 \"a\"\x01", true},
      {"5/3 \x01" "a", true},
      {"5/3 \"a\"\t", true},
      {"5/3 &d(1) &d(10:00) &&(1/1) &&(2/2) \"a\"", false},
      {"5/3 &o(x) \"a\"", false},
      {"5/3 \"a\" \"b\"", false},
      {"5/3 \"\x01" "a\"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    EXPECT_EQ(ReadLine(c.Line)->ReadChanged(), c.Dropped);
  }
}

// The look at a line's bytes (LineFormOf) against reading the line and its written form: a line it
// takes as whole reads with nothing dropped, and its written line reads back as the same item.
TEST(ScheduleItemLine, TheLookAtALineAgreesWithReadingItsWrittenForm) {
  TPlainLines lines(116);
  TGrammarLines pieces(117);
  for (int32_t i = 0; i < 12000; ++i) {
    const std::string line = i % 3 == 2 ? pieces.Line() : i % 3 ? lines.Damaged(lines.Line()) : lines.Line();
    if (LineFormOf(line) == lfUnknown) continue;
    SCOPED_TRACE(line);
    TOwned<TScheduleItem> item = ReadLine(line);
    ASSERT_EQ(item->ErrorMessage(), "");
    EXPECT_FALSE(item->ReadChanged());
    TOwned<TScheduleItem> back = ReadLine(item->GetText());
    EXPECT_TRUE(back->Equals(item.get()));
    EXPECT_FALSE(back->ReadChanged());
  }
  // The default books and the spellings people type are told without writing.
  for (const char* line : DefaultBookLines) EXPECT_EQ(LineFormOf(line), lfWhole) << line;
  for (const char* line : {"B:2024/5/3 \"a\"", "2024/5/3 8:00~9:30 \"a\"", "#@B:5/3 \"a|b\" 7:00", "2027/01/07 \"a\"",
                           "2027/1/8  \"a\"", "2027/1/9 a8:05 \"a\"", "#A:  mo3   09:30  \"a\"  ", "  5/3 \"a\""})
    EXPECT_EQ(LineFormOf(line), lfWhole) << line;
}
