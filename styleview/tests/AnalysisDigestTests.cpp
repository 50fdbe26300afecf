// The analysis and the day tables give the same results whatever way they compute them: a digest of
// every piece (date, item, times, texts, links), of every day table's entries in order and of the
// books as saved, for generated books of repeating items, for books that crowd a few days with
// pieces of every order and for the default data, against digests recorded in
// fixtures/AnalysisDigests.txt. Each day of a table stands in the order of its list's own sort, and
// a table filled anew after an edit equals the one the edit updated. The same digests hold with the
// expansion spread over threads.
//
// With VELMORA_DIGEST_DUMP set to a folder, the texts behind the digests are written there, so that
// two builds can be compared line by line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/system/Cp932.h"
#include "testsupport/HeldToday.h"
#include "bench/RepeatingBooks.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "styleview/options/ScheduleOptions.h"
#include "styleview/table/ScheduleTables.h"
#include "styleview/tests/ScheduleTestSupport.h"
#include "testsupport/TestSupport.h"
#include "foundation/model/ViewInfos.h"

namespace {

constexpr int Year = 2026;

std::string DateText(const RDate& D) { return Num(D.Year) + "/" + Num(D.Month) + "/" + Num(D.Day); }

std::string TimeText(const RTime& T) { return Num(T.Hour) + ":" + Num(T.Min); }

std::string RangeText(const std::optional<TDateRange>& R) {
  return R ? DateText(R->StartDate) + "~" + DateText(R->EndDate) : "-";
}

class TDigests {
public:
  explicit TDigests(TScheduleAnalyze& A) : FA(A) {}

  std::string Pieces() {
    std::unordered_map<const TSchedulePiece*, int32_t> index;
    for (int32_t i = 0; i < FA.GetCount(); ++i) index[FA.Items(i)] = i;
    auto at = [&](const TSchedulePiece* P) {
      if (!P) return std::string("-");
      auto it = index.find(P);
      return it == index.end() ? std::string("?") : Num(it->second);
    };
    std::string out;
    for (int32_t i = 0; i < FA.GetCount(); ++i) {
      TSchedulePiece* p = FA.Items(i);
      std::string line = Num(i) + " " + DateText(p->FDate) + " item=" + ItemText(p->FItem) + " title=" + p->FTitle.Text();
      line += " time=" + (p->TimeSet() ? p->TimeSet()->GetText() : std::string("-"));
      line += " start=" + TimeText(p->StartTime()) + " end=" + TimeText(p->EndTime());
      line += " notice=" + TimeText(p->NoticeTime()) + " span=" + Num(p->FYearSpan);
      line += " day=" + Num(p->FDayNo) + "/" + Num(p->FDayCount) + "/" + Num(p->DayNo()) + "/" + Num(p->DayKind());
      line += " flags=" + Num(p->FIsSingle) + Num(p->FIsNotice) + Num(p->FIsHoliday) + Num(p->FIsContinued) +
              Num(p->FIsStartClipped) + " alm=" + Num(p->FAlmanacKind);
      line += " origin=" + RangeText(p->OriginRange()) + " run=" + RangeText(p->RunRange()) +
              " noticerange=" + RangeText(p->NoticeRange());
      line += " links=" + at(p->FFirstPiece) + "," + at(p->FPrevPiece) + "," + at(p->FNextPiece);
      line += " text=" + p->GetText() + " shown=" + p->DisplayText(true, true, -1) + " run=" + p->RunText();
      line += " fields=";
      for (int32_t f = 0; f <= 10; ++f) line += p->GetFieldText(f) + "|";
      out += line + "\n";
    }
    return out;
  }

  // Without Mixed, the days that mix items and almanac texts in a lane are left out.
  std::string Tables(TScheduleTable& Table, bool Mixed = true) {
    std::unordered_map<const TSchedulePiece*, int32_t> index;
    for (int32_t i = 0; i < FA.GetCount(); ++i) index[FA.Items(i)] = i;
    std::string out;
    for (int32_t s = 0; s < Table.ListCount(); ++s) {
      const TTableList* list = Table.GetList(s);
      if (list->GetCount() == 0 || (!Mixed && MixesItemsAndTexts(*list))) continue;
      out += "day " + Num(s) + "\n";
      for (int32_t i = 0; i < list->GetCount(); ++i) {
        TTableItem* e = list->GetItem(i);
        std::string line = " " + DateText(e->FDate) + " piece=" + (e->FPiece ? Num(index.at(e->FPiece)) : "-");
        line += " lane=" + Num(e->FLane) + " kind=" + Num(e->FKind) + " order=" + Num(e->FOrder) + " icons=";
        for (TScheduleIcon icon : e->FIcons) line += Num(static_cast<int>(icon)) + ",";
        line += " view=" + (e->FViewInfo ? e->FViewInfo->GetText() : std::string("-"));
        out += line + "\n";
      }
    }
    return out;
  }

  // The bytes of every book as a save writes them.
  std::string SavedBooks() {
    std::string out;
    for (int32_t b = 0; b < FA.Books()->Count(); ++b) {
      TScheduleList* book = FA.Books()->GetList(b);
      EXPECT_TRUE(book->SaveToFile(""));
      out += "book " + Num(b) + "\n" + ReadFileBytes(NativeFileName(book->FileNameWithPath())) + "\n";
    }
    return out;
  }

private:
  static std::string ItemText(const TScheduleItem* Item) {
    if (!Item) return "-";
    return Num(Item->GetFileNo()) + ":" + Num(Item->GetIndex());
  }

  TScheduleAnalyze& FA;
};

// Compares the digest of Text with the one recorded as Name; dumps Text when asked to.
void ExpectDigest(const std::string& Name, const std::string& Text) {
  if (const char* dump = std::getenv("VELMORA_DIGEST_DUMP"))
    std::ofstream(std::filesystem::path(dump) / (Name + ".txt"), std::ios::binary) << Text;
  static const std::map<std::string, std::string> recorded =
      ReadDigests(std::filesystem::path(VELMORA_STYLEVIEW_TESTS_DIR) / "fixtures" / "AnalysisDigests.txt");
  auto it = recorded.find(Name);
  ASSERT_NE(it, recorded.end()) << "no digest recorded for " << Name << ": " << DigestOf(Text);
  EXPECT_EQ(it->second, DigestOf(Text)) << Name;
}

struct RTableShape {
  const char* Name;
  int32_t Lanes;
  bool TimeArea;
  bool Arrows;
  // The almanac texts shown beside the items (kind 0), where not only the holidays.
  const char* Almanac = nullptr;
};

constexpr RTableShape TableShapes[] = {
    {"lanes3", 3, false, true},
    {"timearea", 1, true, true},
    {"noarrows", 2, false, false},
    // The dates, the holidays and the six days (texts before, among and after the items) in the
    // one lane of the items.
    {"almanac", 1, false, true, "0,1,7,8,10"},
};

// Every digest of the books open in A: the pieces, the day tables of each shape, then one item
// rebuilt and filled in again, and last the books saved.
void ExpectAllDigests(const std::string& Name, TScheduleAnalyze& A) {
  TDigests d(A);
  A.SetRange(Year, 1, true);
  ASSERT_GT(A.GetCount(), 0);
  ExpectDigest(Name + "-pieces", d.Pieces());
  for (const RTableShape& shape : TableShapes) {
    TOwned<TScheduleOption> option(New<TScheduleOption>(nullptr));
    option->SetGroupDivideCount(shape.Lanes);
    option->SetTimeAreaVisible(shape.TimeArea);
    option->SetArrowAreaVisible(shape.Arrows);
    if (shape.Almanac) option->GetAlmanacFilter() = TextToByteSet(shape.Almanac);
    TScheduleTable table;
    table.FAnalyze = &A;
    table.FOption = option.get();
    table.Rebuild();
    ExpectDigest(Name + "-table-" + shape.Name, d.Tables(table));
    ExpectDaysInTheirOwnOrder(table);
    // One item of the middle of the first book rebuilt as after an edit: its entries leave the
    // tables, its pieces are made again and filled in.
    TScheduleList* book = A.Books()->GetList(0);
    TScheduleItem* item = book->Items(book->GetCount() / 2);
    table.RemoveItem(item);
    A.ReanalyzeItem(item, item);
    table.Fill(-1, item);
    ExpectDigest(Name + "-refill-" + shape.Name, d.Pieces() + d.Tables(table));
    // Filled anew, the tables take the edited item's pieces where the analysis now has them (last)
    // and still order each day as the refill did.
    const std::string refilled = d.Tables(table, false);
    table.Rebuild();
    EXPECT_TRUE(d.Tables(table, false) == refilled)
        << Name << ": a fill anew after the edit differs from the refill, " << shape.Name;
    ExpectDaysInTheirOwnOrder(table);
    table.ClearAll();
    A.Reanalyze();
  }
  ExpectDigest(Name + "-saved", d.SavedBooks());
}

// The digests of ExpectAllDigests with the items expanded on this thread alone and spread over three
// threads (from the first item on): both give the recorded digests. Ways may name only some of them.
void ExpectAllDigestsEitherWay(const std::string& Name, TScheduleAnalyze& A,
                               std::initializer_list<int32_t> Ways = {1, 3}) {
  for (const int32_t threads : Ways) {
    SCOPED_TRACE("threads " + Num(threads));
    A.SetWorkers(threads, 1);
    ExpectAllDigests(Name, A);
  }
}

TEST(AnalysisDigest, GeneratedBooksOfRepeatingItems) {
  TToday today(RDate{Year, 5, 1});
  TTempDir folder;
  const RRepeatingBooks shape{3, 150, Year, true};
  WriteRepeatingBooks(folder.Path(), shape);
  TOwned<TScheduleAnalyze> a(New<TScheduleAnalyze>());
  a->Books()->SetPath(folder.SysPath() + "/");
  for (const std::string& name : RepeatingBookNames(shape)) ASSERT_TRUE(a->Books()->OpenFile(name, true, DataFileExt));
  ASSERT_EQ(a->Books()->ItemCount(), shape.BookCount * shape.ItemsPerBook);
  // These are the largest books of the suite, expanded both ways; under the sanitizer, where each
  // way costs half a minute, only over the threads, which runs the same expansion of each item on
  // the workers: the one-thread way runs there on the other books of this suite.
  if (!UnderSanitizer)
    ExpectAllDigestsEitherWay("generated", *a);
  else
    ExpectAllDigestsEitherWay("generated", *a, {3});
}

// A line of the crowded books: a rank, a to-do (open or done), an advance notice and a time, each
// of few values drawn at random, so that many pieces of the crowded day share all but one of what
// orders them and the book's order is not theirs.
std::string CrowdedLine(TGenerator& G, bool Rich, int N) {
  static const char* const Ranks[] = {"", "A:", "C:", "E:"};
  static const char* const Times[] = {"", "9:00 ", "9:15 ", "9:00~10:00 ", "9:15~10:00 ", "10:05 ", "9:45~9:50 "};
  static const char* const Todos[] = {"", "#", "#"};
  const int todo = G.Below(3);
  std::string line = std::string(Todos[todo]) + Ranks[G.Below(Rich ? 4 : 2)];
  // A few advance notices that reach 7 May from different days, among plain pieces of that day.
  const int notice = G.Below(8);
  line += notice == 0 ? "2026/5/10 &d(-3) " : notice == 1 ? "2026/5/11 &d(-4) " : notice == 2 ? "2026/5/7 " : "2026/5/8 ";
  line += Times[G.Below(Rich ? 7 : 4)];
  if (todo == 2) line += "&c(2026/5/1) ";
  return line + "\"込" + Num(N) + "\"";
}

// Two books crowding 8 May 2026 (and 7 May with the advance notices of later days): the first with
// 240 pieces of few kinds (its middle item a plain one of that day, the one the digest edits), the
// second with 40 of many kinds.
TEST(AnalysisDigest, CrowdedDaysOfEveryOrder) {
  // Today the advance notices show.
  TToday today(RDate{Year, 5, 7});
  TTempDir folder;
  TGenerator g;
  TOwned<TScheduleAnalyze> a(New<TScheduleAnalyze>());
  a->Books()->SetPath(folder.SysPath() + "/");
  std::vector<std::string> first, second;
  for (int i = 0; i < 240; ++i) first.push_back(i == 120 ? "2026/5/8 9:15 \"込中\"" : CrowdedLine(g, false, i));
  for (int i = 0; i < 40; ++i) second.push_back(CrowdedLine(g, true, i));
  OpenTestBook(*a, folder, "crowd0", first);
  OpenTestBook(*a, folder, "crowd1", second);
  for (int kind = 1; kind <= 17; ++kind) a->FAlmanacFilter.set(kind);
  ExpectAllDigestsEitherWay("crowded", *a);
}

TEST(AnalysisDigest, DefaultDataWithAlmanac) {
  TToday today(RDate{Year, 5, 1});
  TTempDir folder;
  const std::filesystem::path source = std::filesystem::path(VELMORA_DATA_DIR) / "Source";
  std::filesystem::copy(source, folder.Path(), std::filesystem::copy_options::recursive);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    const std::string name = Utf8ToCp932(entry.path().filename().string());
    if (entry.is_regular_file() && entry.path().extension() == ".vld" && name != "AddPropertys.vld")
      names.push_back(name.substr(0, name.size() - 4));
  }
  std::sort(names.begin(), names.end());
  ASSERT_GE(names.size(), 5u);
  TOwned<TScheduleAnalyze> a(New<TScheduleAnalyze>());
  a->Books()->SetPath(folder.SysPath() + "/");
  for (const std::string& name : names) ASSERT_TRUE(a->Books()->OpenFile(name, true, DataFileExt)) << name;
  for (int kind = 1; kind <= 17; ++kind) a->FAlmanacFilter.set(kind);
  ExpectAllDigestsEitherWay("default", *a);
}

}  // namespace
