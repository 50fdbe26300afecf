#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/system/AppPaths.h"
#include "platform/system/Clipboard.h"
#include "platform/system/Cp932.h"
#include "platform/controls/ControlWidgets.h"
#include "platform/controls/Controls.h"
#include "foundation/model/DataListUndos.h"
#include "platform/controls/Dialogs.h"
#include "foundation/model/FileDataLists.h"
#include "styleview/table/LayoutSchedules.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "foundation/model/ScheduleItems.h"
#include "foundation/model/ScheduleLists.h"
#include "styleview/options/ScheduleOptions.h"
#include "styleview/tests/ScheduleTestSupport.h"
#include "platform/system/SysUtils.h"
#include "styleview/tests/TablePartTestSupport.h"
#include "testsupport/TestSupport.h"
#include "platform/system/Timers.h"

namespace fs = std::filesystem;

namespace {

// A monthly part of two lanes over a temporary data folder, with a program folder of its own whose
// "Plugin/" holds stand-in add plug-ins; every message box is recorded and answered with OK.
class LayoutScheduleAddsTest : public testing::Test, protected TTablePartPage {
protected:
  LayoutScheduleAddsTest() : TTablePartPage(600) {
    Part->GetOption()->SetGroupDivideCount(2);
    Part->SetDate(D(2026, 5, 13));
    // The part follows the analysis, as on a page: an item added is there to be selected.
    Relay();
    A->SetRange(2026, 1, true);
    fs::create_directories(Program.Path() / "Plugin");
    SetProgramFolderOverride(Program.SysPath() + "/");
    MessageDlgAnswer() = [this](const std::string& Msg, TMsgDlgType, const std::vector<TMsgDlgBtn>&) {
      Boxes.push_back(Msg);
      return mrOk;
    };
  }
  ~LayoutScheduleAddsTest() override {
    MessageDlgAnswer() = nullptr;
    SetProgramFolderOverride("");
    if (DataListUndo) DataListUndo->Clear();
  }

  TScheduleList* Open(const std::string& Title, const std::vector<std::string>& Lines) {
    return OpenTestBook(*A, Folder, Title, Lines);
  }
  TScheduleList* OpenReadOnly(const std::string& Title, const std::vector<std::string>& Lines) {
    std::string text = "=?/?/? \"" + Title + "\"\r\n";
    for (const std::string& line : Lines) text += line + "\r\n";
    WriteFileBytes(Folder.Path() / (Title + ".vld"), text);
    fs::permissions(Folder.Path() / (Title + ".vld"), fs::perms::owner_read);
    EXPECT_TRUE(A->Books()->OpenFile(Title, true, DataFileExt));
    return static_cast<TScheduleList*>(A->Books()->FindList(Title));
  }
  // A stand-in plug-in: a shell script run in the data folder's place.
  void Plugin(const std::string& Name, const std::string& Body, bool Executable = true) {
    const fs::path file = Program.Path() / "Plugin" / Name;
    std::ofstream(file) << "#!/bin/sh\ncd " << ShellQuoted(Folder.Path().string()) << " || exit 1\ncp Add.vld written.txt\n"
                        << Body << "\n";
    fs::permissions(file, Executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
  }
  // The table's entries, measured so that an entry can be selected.
  void Show() {
    A->SetRange(2026, 1, true);
    Part->RebuildTables();
  }
  void SelectFirst(const RDate& Date, int32_t Lane) {
    Show();
    Part->Select(Date, NoTime, Lane, 2, 0, rmKeepLine);
    ASSERT_NE(Part->GetSelectedItem(), nullptr);
  }
  static std::vector<std::string> Captions(TScheduleList* Book) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < Book->GetCount(); ++i) out.push_back(Book->Items(i)->Caption());
    return out;
  }

  TTempDir Program;
  std::vector<std::string> Boxes;
};

}  // namespace

// The default data means what its names say. Every add template, added on a few chosen days,
// and every item of the default books is expanded over 2027; the days of each are those its
// caption names, worked out here with the standard library's calendar.
TEST_F(LayoutScheduleAddsTest, TheDefaultTemplatesAndBooksRepeatAsTheirCaptionsSay) {
  using namespace std::chrono;
  using TRule = std::function<bool(const year_month_day&)>;
  const auto weekdayOf = [](const year_month_day& D) { return weekday(sys_days(D)); };
  const auto weekly = [=](weekday W) -> TRule { return [=](const year_month_day& D) { return weekdayOf(D) == W; }; };
  const auto nth = [=](weekday W, unsigned N) -> TRule {
    return [=](const year_month_day& D) { return weekdayOf(D) == W && (static_cast<unsigned>(D.day()) - 1) / 7 + 1 == N; };
  };
  const auto last = [=](weekday W) -> TRule {
    return [=](const year_month_day& D) {
      return weekdayOf(D) == W && year_month_day(sys_days(D) + days(7)).month() != D.month();
    };
  };
  const auto monthly = [](unsigned Day) -> TRule { return [=](const year_month_day& D) { return D.day() == day(Day); }; };
  const auto yearly = [](unsigned M, unsigned First, unsigned Last) -> TRule {
    return [=](const year_month_day& D) {
      return D.month() == month(M) && D.day() >= day(First) && D.day() <= day(Last);
    };
  };
  const auto once = [](year_month_day Day) -> TRule { return [=](const year_month_day& D) { return D == Day; }; };
  const auto from = [](year_month_day Start, TRule Rule) -> TRule {
    return [=](const year_month_day& D) { return sys_days(D) >= sys_days(Start) && Rule(D); };
  };

  const fs::path source = fs::path(VELMORA_DATA_DIR) / "Source";
  std::vector<std::string> books;
  for (const auto& entry : fs::directory_iterator(source)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".vld") continue;
    fs::copy_file(entry.path(), Folder.Path() / entry.path().filename());
    const std::string name = Utf8ToCp932(entry.path().stem().string());
    if (name != "AddPropertys") books.push_back(name);
  }
  for (const std::string& name : books) ASSERT_TRUE(A->Books()->OpenFile(name, true, DataFileExt)) << name;
  // The add plug-ins leave the item as they were given it.
  Plugin("VelmoraAddBirthday", "exit 0");
  Plugin("VelmoraAddDiary", "exit 0");
  TOwned<TScheduleList> templates(New<TScheduleList>());
  templates->SetAutoSave(false);
  templates->SetPath(Folder.SysPath() + "/");
  ASSERT_TRUE(templates->LoadFromFile("AddPropertys.vld"));
  ASSERT_GT(templates->GetCount(), 0);

  // Each item and the days it must show on.
  std::vector<std::pair<TScheduleItem*, TRule>> expected;
  const std::map<std::string, TRule> bookRules = {
      {"週の始めの打ち合わせ", weekly(Monday)},        {"月末の締め", last(Friday)},
      {"給料日", monthly(25)},                        {"節分", yearly(2, 3, 3)},
      {"バレンタインデー", yearly(2, 14, 14)},        {"ひな祭り", yearly(3, 3, 3)},
      {"七夕", yearly(7, 7, 7)},                      {"クリスマス", yearly(12, 25, 25)},
      {"大みそか", yearly(12, 31, 31)},               {"英会話教室", weekly(Tuesday)},
      {"サッカーの練習試合", nth(Saturday, 2)},       {"図書館の本の返却日", monthly(10)},
      {"家計簿をつける", monthly(1)},                 {"支払い期限", monthly(15)},
      {"昼休みのヨガ", weekly(Wednesday)},            {"春の交通安全運動", yearly(4, 1, 7)},
      {"東海道新幹線が開業（1964年）", yearly(10, 1, 1)},
      {"アポロ11号が月面に着陸（1969年）", yearly(7, 20, 20)},
      {"ライト兄弟が初めて動力飛行（1903年）", yearly(12, 17, 17)},
      {"モーツァルトの誕生日（1756年）", yearly(1, 27, 27)},
      {"エジソンの誕生日（1847年）", yearly(2, 11, 11)},
      {"アインシュタインの誕生日（1879年）", yearly(3, 14, 14)},
      {"マリー・キュリーの誕生日（1867年）", yearly(11, 7, 7)},
  };
  for (int32_t b = 0; b < A->Books()->Count(); ++b) {
    TScheduleList* book = A->Books()->GetList(b);
    for (int32_t i = 0; i < book->GetCount(); ++i) {
      const auto rule = bookRules.find(book->Items(i)->Caption());
      ASSERT_NE(rule, bookRules.end()) << "no rule for " << book->Items(i)->Caption();
      expected.emplace_back(book->Items(i), rule->second);
    }
  }
  // A Tuesday of the second week, the first Tuesday of a month beginning on a Friday, the last
  // (and fifth) Wednesday of a month, the last Saturday of February.
  const RDate chosen[] = {{2026, 12, 8}, {2027, 1, 5}, {2027, 3, 31}, {2027, 2, 27}};
  for (const RDate& c : chosen) {
    const year_month_day day{year(c.Year), month(c.Month), std::chrono::day(c.Day)};
    const weekday w = weekdayOf(day);
    const std::map<std::string, TRule> templateRules = {
        {"毎週＊の予定", weekly(w)},
        {"毎月第ｎ＊の予定", nth(w, (c.Day - 1) / 7 + 1)},
        {"毎月最後の＊の予定", last(w)},
        {"記念日", from(day, yearly(c.Month, c.Day, c.Day))},
    };
    Part->SetDate(c);
    for (int32_t i = 0; i < templates->GetCount(); ++i) {
      TScheduleItem* t = templates->Items(i);
      SCOPED_TRACE(t->Caption() + " " + std::to_string(c.Month) + "/" + std::to_string(c.Day));
      TScheduleItem* added = Part->AddItem(t, -1, false, "", "", "");
      ASSERT_NE(added, nullptr);
      const auto rule = templateRules.find(t->Caption());
      // Every other template makes an item of the chosen day alone.
      expected.emplace_back(added, rule != templateRules.end() ? rule->second : once(day));
    }
  }
  EXPECT_TRUE(Boxes.empty()) << Boxes.front();

  A->SetRange(2027, 1, true);
  std::map<TScheduleItem*, std::set<sys_days>> shown;
  for (int32_t i = 0; i < A->Count(); ++i) {
    const TSchedulePiece* p = A->Items(i);
    if (p->FItem && !p->FIsNotice && p->FDate.Year == 2027)
      shown[p->FItem].insert(sys_days(year_month_day{year(2027), month(p->FDate.Month), day(p->FDate.Day)}));
  }
  for (const auto& [item, rule] : expected) {
    std::set<sys_days> days;
    for (sys_days d = sys_days(2027y / January / 1); d <= sys_days(2027y / December / 31); d += std::chrono::days(1))
      if (rule(year_month_day(d))) days.insert(d);
    EXPECT_EQ(shown[item], days) << item->GetText();
  }
}

// The Add.vld exchange: what the plug-in leaves decides what is added, and where.
TEST_F(LayoutScheduleAddsTest, ExchangeOutcomes) {
  TScheduleList* b0 = Open("b0", {});
  TScheduleList* b1 = Open("b1", {});
  const std::string three = "printf '2026/5/20 \"P1\"\\r\\n2026/5/21 \"P2\"\\r\\n2026/5/22 \"P3\"\\r\\n' > Add.vld";
  Plugin("deletes", "rm Add.vld");
  Plugin("empties", ": > Add.vld");
  Plugin("three", three);
  Plugin("closed", "printf '2026/5/20 &s(closed.vld) \"S1\"\\r\\n2026/5/21 \"S2\"\\r\\n' > Add.vld");
  Plugin("locked", "exit 0", false);
  struct TCase {
    const char* Plugin;
    std::vector<std::string> B0, B1;
    std::string Box;
  };
  const TCase cases[] = {
      {"deletes", {}, {"T"}, ""},
      {"empties", {}, {}, ""},
      {"three.exe", {}, {"P1", "P2", "P3"}, ""},
      // A book the plug-in names that the data folder lacks takes nothing, and no other book does.
      {"closed", {}, {}, "プラグインが指定した予定帳“closed.vld”を開けないため、予定を追加しませんでした。"},
      {"missing", {}, {}, "指定のプラグイン（missing）が存在しません。"},
      {"locked", {}, {}, "指定のプラグイン（locked）を起動できません。"},
      {"../Plugin/three", {}, {}, "指定のプラグイン（../Plugin/three）が存在しません。"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Plugin);
    Boxes.clear();
    fs::remove(Folder.Path() / "written.txt");
    // The template names the plug-in and the book b1; neither reaches the plug-in.
    TOwned<TScheduleItem> preset(New<TScheduleItem>());
    preset->SetText(std::string("?/?/? &n(") + c.Plugin + ") &s(b1.vld) \"T\"");
    TScheduleItem* added = Part->AddItem(preset.get(), -1, false, "", "", "");
    EXPECT_EQ(Captions(b0), c.B0);
    EXPECT_EQ(Captions(b1), c.B1);
    EXPECT_EQ(Boxes, c.Box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Box});
    const size_t count = c.B0.size() + c.B1.size();
    EXPECT_EQ(added != nullptr, count > 0);
    EXPECT_EQ(Part->GetSelectedItem(), added);
    for (TScheduleList* book : {b0, b1})
      for (int32_t i = 0; i < book->GetCount(); ++i) EXPECT_EQ(book->Items(i)->SaveFileName(), "");
    if (fs::exists(Folder.Path() / "written.txt")) {
      const std::string written = ReadFileBytes(Folder.Path() / "written.txt");
      EXPECT_EQ(written, "2026/5/13 \"T\"\r\n");
    }
    if (count == 0) continue;
    // All lines of one exchange go with one undo.
    ASSERT_TRUE(DataListUndo->CanUndo());
    EXPECT_EQ(DataListUndo->GetLastTask()->UndoCaption(), count == 1 ? "追加 [T]" : "追加 [" + std::to_string(count) + "件]");
    Part->Undo();
    EXPECT_EQ(b0->GetCount() + b1->GetCount(), 0);
    Part->Redo();
    EXPECT_EQ(static_cast<size_t>(b0->GetCount() + b1->GetCount()), count);
    Part->Undo();
  }
  // The exchange file stays for the next one.
  EXPECT_TRUE(fs::exists(Folder.Path() / "Add.vld"));
}

// A plug-in's lines go into the book it names when that book is in the data folder but not open:
// the book is opened for the add, as for a template, and no open book takes them.
TEST_F(LayoutScheduleAddsTest, APluginsLinesGoIntoTheNamedBookThoughItIsNotOpen) {
  TScheduleList* b0 = Open("b0", {});
  WriteFileBytes(Folder.Path() / NativeFileName("Ａさん.vld"), "=?/?/? \"Ａさん\"\r\n2026/5/1 \"前から\"\r\n");
  Plugin("named", "printf '2026/5/20 &s(Ａさん.vld) \"S1\"\\r\\n2026/5/21 \"S2\"\\r\\n' > Add.vld");
  TOwned<TScheduleItem> preset(New<TScheduleItem>());
  preset->SetText("?/?/? &n(named) \"T\"");
  TScheduleItem* added = Part->AddItem(preset.get(), -1, false, "", "", "");
  EXPECT_EQ(Boxes, std::vector<std::string>{});
  EXPECT_EQ(Captions(b0), std::vector<std::string>{});
  auto* named = static_cast<TScheduleList*>(A->Books()->FindList("Ａさん"));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(Captions(named), (std::vector<std::string>{"前から", "S1", "S2"}));
  EXPECT_EQ(added, named->Items(2));
  EXPECT_EQ(ReadFileBytes(Folder.Path() / NativeFileName("Ａさん.vld")),
            "=?/?/? \"Ａさん\"\r\n2026/5/1 \"前から\"\r\n2026/5/20 \"S1\"\r\n2026/5/21 \"S2\"\r\n");
}

TEST_F(LayoutScheduleAddsTest, AddItemCases) {
  struct TCase {
    const char* Name;
    std::function<TScheduleItem*()> Add;
    const char* Book;
    std::string Line;
    std::string Box;
  };
  WriteFileBytes(Folder.Path() / "other.vld", "=?/?/? \"other\"\r\n");
  TScheduleList* b0 = nullptr;
  auto preset = [](const std::string& Line) {
    auto* item = New<TScheduleItem>();
    item->SetText(Line);
    return TOwned<TScheduleItem>(item);
  };
  const TCase cases[] = {
      {"template: its input caption and memo on the selected date",
       [&] { return Part->AddItem(preset("?/?/? &a(入力) \"件名|メモ\"").get(), -1, false, "", "", ""); }, "b0",
       "2026/5/13 \"入力|メモ\"", ""},
      {"template naming a closed book opens it",
       [&] { return Part->AddItem(preset("?/?/? &s(other.vld) \"O\"").get(), -1, false, "", "", ""); }, "other",
       "2026/5/13 \"O\"", ""},
      {"template naming a missing book",
       [&] { return Part->AddItem(preset("?/?/? &s(gone.vld) \"G\"").get(), -1, false, "", "", ""); }, nullptr, "",
       "AddPropertys.vldで指定されたファイル“gone.vld”が存在しません。"},
      {"dates from the selected run",
       [&] {
         Part->SelectDateRange(D(2026, 5, 14), D(2026, 5, 16), 0);
         return Part->AddItem(nullptr, -1, false, "R", "", "");
       },
       "b0", "2026/5/14~+2 \"R\"", ""},
      {"times from the text", [&] { return Part->AddItem(nullptr, -1, false, "M", "10:00", ""); }, "b0",
       "2026/5/13 10:00 \"M\"", ""},
      {"times from the selected range",
       [&] {
         Part->SetTimeRange({9, 0}, {10, 30});
         return Part->AddItem(nullptr, -1, false, "S", "", "");
       },
       "b0", "2026/5/13 09:00~10:30 \"S\"", ""},
      {"no text: the default caption", [&] { return Part->AddItem(nullptr, -1, false, "", "", ""); }, "b0",
       "2026/5/13 \"予定\"", ""},
      {"a book number not open", [&] { return Part->AddItem(nullptr, 5, false, "", "", ""); }, nullptr, "",
       "指定された予定帳番号 5 が存在しません。"},
  };
  b0 = Open("b0", {});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Boxes.clear();
    TScheduleItem* item = c.Add();
    EXPECT_EQ(Boxes, c.Box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Box});
    if (!c.Book) {
      EXPECT_EQ(item, nullptr);
      continue;
    }
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->FileTitle(), c.Book);
    EXPECT_EQ(item->GetText(), c.Line);
    EXPECT_EQ(Part->GetSelectedItem(), item);
    // The selection's run, lane and times are used up.
    EXPECT_TRUE(Part->GetSelectedDates().empty());
    EXPECT_TRUE(IsNoTime(Part->GetTimeStart()));
  }
  EXPECT_EQ(b0->GetCount(), 5);
}

// A template's date placeholders take the chosen day; a notice distance, an offset or a step of the
// same value as a placeholder's code stays as it is.
TEST_F(LayoutScheduleAddsTest, ATemplateFillsOnlyItsPlaceholders) {
  struct TCase { const char* Template; RDate Day; const char* Line; };
  const TCase cases[] = {
      {"?/?/? &d(-7) \"N\"", {2027, 1, 5}, "2027/1/5 &d(-7) \"N\""},
      {"?/?/? &d(-7) \"N\"", {2027, 1, 31}, "2027/1/31 &d(-7) \"N\""},
      {"?/?/? &d(-7) \"N\"", {2027, 3, 15}, "2027/3/15 &d(-7) \"N\""},
      {"?/?/? &d(-1/-8) \"N\"", {2027, 2, 27}, "2027/2/27 &d(-1/-8) \"N\""},
      {"?/?/?-7^-w \"O\"", {2027, 2, 27}, "2027/2/27-7^-w \"O\""},
      {"?n \"W\"", {2027, 1, 7}, "Th1 \"W\""},
      {"?n \"W\"", {2027, 1, 28}, "Th4 \"W\""},
      {"?/?/? &&(?/?/?~+3) \"C\"", {2027, 1, 5}, "2027/1/5 &&(2027/1/5~+3) \"C\""},
  };
  TScheduleList* book = Open("b0", {});
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Template) + " " + std::to_string(c.Day.Month) + "/" + std::to_string(c.Day.Day));
    TOwned<TScheduleItem> preset(New<TScheduleItem>());
    preset->SetText(c.Template);
    Part->SetDate(c.Day);
    TScheduleItem* item = Part->AddItem(preset.get(), -1, false, "", "", "");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(book->GetItemText(item->GetIndex()), c.Line);
  }
  EXPECT_TRUE(Boxes.empty());
}

// Without an open book the data folder's "Schedule.vld" takes the item, and is saved.
TEST_F(LayoutScheduleAddsTest, WithoutABookTheDefaultBookIsMadeAndSaved) {
  TScheduleItem* item = Part->AddItem(nullptr, -1, false, "First", "", "");
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(A->Books()->Count(), 1);
  EXPECT_EQ(A->Books()->Lists(0)->FileName(), "Schedule.vld");
  const std::string saved = ReadFileBytes(Folder.Path() / "Schedule.vld");
  EXPECT_NE(saved.find("\"First\""), std::string::npos);
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(LayoutScheduleAddsTest, ADefaultBookThatCannotBeOpenedIsReportedAndLeftAlone) {
  // A folder stands where the book would be: it can be neither read nor replaced.
  fs::create_directory(Folder.Path() / "Schedule.vld");
  WriteFileBytes(Folder.Path() / "Schedule.vld" / "inside", "kept");
  EXPECT_EQ(Part->AddItem(nullptr, -1, false, "X", "", ""), nullptr);
  EXPECT_EQ(Boxes, (std::vector<std::string>{"予定帳“Schedule.vld”を開くことができません。"}));
  EXPECT_EQ(A->Books()->Count(), 0);
  EXPECT_EQ(ReadFileBytes(Folder.Path() / "Schedule.vld" / "inside"), "kept");
}

// The book written is the one checked: a read-only book refuses, and blocks no other book.
TEST_F(LayoutScheduleAddsTest, ReadOnlyRefusals) {
  TScheduleList* ro = OpenReadOnly("ro", {"2026/5/13 \"Locked\""});
  TScheduleList* rw = Open("rw", {"2026/5/13 \"Open\""});
  ASSERT_TRUE(ro->IsReadOnly());
  Plugin("toro", "printf '2026/5/20 &s(ro.vld) \"P\"\\r\\n' > Add.vld");
  Plugin("torw", "printf '2026/5/20 &s(rw.vld) \"P\"\\r\\n' > Add.vld");
  const std::string warning = "リードオンリーのため変更することができません。";
  struct TCase {
    const char* Name;
    std::function<void()> Act;
    bool Refused;
  };
  const TCase cases[] = {
      {"add into the read-only book", [&] { Part->AddItem(nullptr, 0, false, "x", "", ""); }, true},
      {"add into another book from its lane", [&] { Part->AddItem(nullptr, 1, false, "x", "", ""); }, false},
      {"exchange into the read-only book", [&] { Part->AddItem(nullptr, 1, false, "x", "", "toro"); }, true},
      {"exchange into another book", [&] { Part->AddItem(nullptr, 1, false, "x", "", "torw"); }, false},
      {"paste an item of the read-only book",
       [&] {
         SelectFirst(D(2026, 5, 13), 0);
         Part->CopyItem();
         Part->PasteItem();
       },
       true},
      {"paste an item of another book",
       [&] {
         SelectFirst(D(2026, 5, 13), 1);
         Part->CopyItem();
         // The lane of the read-only book is selected: the paste goes to the copied item's book.
         Part->Select(D(2026, 5, 13), NoTime, 0, 2, fiNone, rmKeepLine);
         Part->PasteItem();
       },
       false},
      {"delete from the read-only book",
       [&] {
         Part->MarkItem(ro->Items(0));
         Part->DeleteItem();
       },
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Boxes.clear();
    const int32_t before = rw->GetCount();
    c.Act();
    EXPECT_EQ(Boxes, c.Refused ? std::vector<std::string>{warning} : std::vector<std::string>{});
    EXPECT_EQ(ro->GetCount(), 1);
    EXPECT_EQ(rw->GetCount(), before + (c.Refused ? 0 : 1));
  }
}

TEST_F(LayoutScheduleAddsTest, CopyAndPaste) {
  TScheduleList* b0 = Open("b0", {"2026/5/2 \"Base\""});
  TScheduleList* b1 = Open("b1", {"2026/5/13 10:00 \"Meeting|memo\""});
  SelectFirst(D(2026, 5, 13), 1);
  Part->CopyItem();
  EXPECT_EQ(GetClipboardText(), "@@@2026/5/13 10:00 \"Meeting|memo\"");
  // Pasted on another day into the book it came from.
  Part->SetDate(D(2026, 5, 20));
  Part->PasteItem();
  ASSERT_EQ(b1->GetCount(), 2);
  EXPECT_EQ(b1->Items(1)->GetText(), "2026/5/20 10:00 \"Meeting|memo\"");
  EXPECT_EQ(Part->GetSelectedItem(), b1->Items(1));

  // Plain text: a leading time word becomes the time, whether the paste came from the menu or
  // from Ctrl+V.
  for (const bool ctrl : {false, true}) {
    SCOPED_TRACE(ctrl ? "Ctrl held" : "from the menu");
    SetKeyDownState(VK_CONTROL, ctrl);
    SetClipboardText("9:30 歯医者");
    Part->PasteItem();
    SetKeyDownState(VK_CONTROL, false);
    EXPECT_EQ(b0->Items(b0->GetCount() - 1)->GetText(), "2026/5/20 09:30 \"歯医者\"");
  }
  EXPECT_TRUE(Boxes.empty());
}

// A pasted item is moved as a whole: the end of its first range keeps its distance to the start,
// whether the day lies before or after, for a yearly range, and after a cut. What cannot be moved
// whole is refused with a word and never written.
TEST_F(LayoutScheduleAddsTest, PastedRangesKeepTheirLength) {
  TScheduleList* b0 = Open("b0", {"2026/12/14~2026/12/16 \"三日間\"", "4/1~4/7 \"毎年\"", "12/24~12/24 \"イブ\""});
  struct TCase {
    int32_t Source;
    bool Cut;
    RDate Day;
    const char* Pasted;
  };
  const TCase cases[] = {
      {0, false, D(2026, 12, 24), "2026/12/24~2026/12/26 \"三日間\""},
      {0, false, D(2026, 12, 2), "2026/12/2~2026/12/4 \"三日間\""},
      {1, false, D(2027, 4, 20), "2027/4/20~2027/4/26 \"毎年\""},
      {2, false, D(2027, 1, 5), "2027/1/5~2027/1/5 \"イブ\""},
      {0, true, D(2027, 1, 30), "2027/1/30~2027/2/1 \"三日間\""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Pasted);
    // Selected where the part shows it.
    const RDate shown[] = {D(2026, 12, 14), D(2026, 4, 1), D(2026, 12, 24)};
    Part->SetDate(shown[c.Source]);
    Part->MarkItem(b0->Items(c.Source));
    ASSERT_EQ(Part->GetSelectedItem(), b0->Items(c.Source));
    const std::string source = b0->Items(c.Source)->GetText();
    const int32_t before = b0->GetCount();
    if (c.Cut) Part->CutItem();
    else Part->CopyItem();
    Part->SetDate(c.Day);
    Part->PasteItem();
    ASSERT_EQ(b0->GetCount(), before + (c.Cut ? 0 : 1));
    EXPECT_EQ(Part->GetSelectedItem()->GetText(), c.Pasted);
    // The copy is moved, the item copied stays.
    if (!c.Cut) EXPECT_EQ(b0->Items(c.Source)->GetText(), source);
    Part->Undo();
    if (c.Cut) Part->Undo();
  }
  EXPECT_TRUE(Boxes.empty());

  const int32_t before = b0->GetCount();
  for (const char* line : {"2026/12/16~2026/12/14 \"逆\"", "Su2~2026/12/16 \"規則\""}) {
    SCOPED_TRACE(line);
    Boxes.clear();
    SetClipboardText(std::string("@@@") + line);
    Part->PasteItem();
    EXPECT_EQ(b0->GetCount(), before);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_NE(Boxes[0].find("期間を保ったまま移せない"), std::string::npos) << Boxes[0];
  }
}

// The book of the item copied is the program's: a part of another style, on the same books,
// pastes into it, and into the first book once it is closed.
TEST_F(LayoutScheduleAddsTest, APasteInAnotherStyleGoesToTheBookCopiedFrom) {
  TScheduleList* b0 = Open("b0", {"2026/5/2 \"Base\""});
  TScheduleList* b1 = Open("b1", {"2026/5/13 10:00 \"時刻付き\""});
  Part->MarkItem(b1->Items(0));
  Part->CopyItem();
  TOwned<TLayoutList> page = MakeOwned<TLayoutList>();
  auto* other = static_cast<TLayoutSchedule*>(
      page->AddLayout(TLayoutClass::Of<TLayoutSchedule>(), TLayoutOptionClass::Of<TScheduleOption>()));
  other->SetAnalyze(A.get());
  other->SetDate(D(2026, 5, 20));
  other->PasteItem();
  ASSERT_EQ(b1->GetCount(), 2);
  EXPECT_EQ(b1->Items(1)->GetText(), "2026/5/20 10:00 \"時刻付き\"");
  EXPECT_EQ(b0->GetCount(), 1);

  A->Books()->CloseList("b1");
  other->PasteItem();
  EXPECT_EQ(Captions(b0), (std::vector<std::string>{"Base", "時刻付き"}));
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(LayoutScheduleAddsTest, DeleteAndCutMoveTheItemIntoTheTrash) {
  TScheduleList* b0 = Open("b0", {"2026/5/13 \"One\"", "2026/5/13 \"Two\""});
  SelectFirst(D(2026, 5, 13), 0);
  const std::string first = Part->GetSelectedItem()->Caption();
  Part->DeleteItem();
  EXPECT_EQ(Part->GetSelectedItem(), nullptr);
  ASSERT_EQ(b0->GetCount(), 1);
  SelectFirst(D(2026, 5, 13), 0);
  const std::string second = Part->GetSelectedItem()->Caption();
  Part->CutItem();
  EXPECT_EQ(b0->GetCount(), 0);
  EXPECT_EQ(GetClipboardText(), "@@@2026/5/13 \"" + second + "\"");
  const std::string trash = ReadFileBytes(Folder.Path() / fs::path(u8"ゴミ箱.vld"));
  EXPECT_NE(trash.find("\"" + first + "\""), std::string::npos);
  EXPECT_NE(trash.find("\"" + second + "\""), std::string::npos);
  // Undo brings the cut item back.
  Part->Undo();
  EXPECT_EQ(Captions(b0), std::vector<std::string>{second});
}

// The wait for a plug-in runs the program's events: they start no second exchange, may add
// otherwise, and may even free the part.
TEST_F(LayoutScheduleAddsTest, EventsDuringTheWait) {
  TScheduleList* b0 = Open("b0", {});
  // The plug-in ends only once the program has handled an event during the wait.
  Plugin("waits",
         "i=0; while [ ! -f go ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done\n"
         "printf '2026/5/20 \"W\"\\r\\n' > Add.vld");
  for (const bool freePart : {false, true}) {
    SCOPED_TRACE(freePart ? "the part is freed" : "a second exchange is asked for");
    fs::remove(Folder.Path() / "go");
    TTimer timer;
    timer.SetInterval(1);
    std::vector<TScheduleItem*> inner;
    timer.OnTimer = [&](TObject*) {
      timer.SetEnabled(false);
      if (freePart) {
        Page.reset();
      } else {
        inner.push_back(Part->AddItem(nullptr, 0, false, "again", "", "waits"));
        inner.push_back(Part->AddItem(nullptr, 0, false, "plain", "", ""));
      }
      std::ofstream(Folder.Path() / "go") << "go";
    };
    timer.SetEnabled(true);
    TScheduleItem* added = Part->AddItem(nullptr, 0, false, "", "", "waits");
    EXPECT_TRUE(fs::exists(Folder.Path() / "go"));
    EXPECT_TRUE(Boxes.empty());
    if (freePart) {
      EXPECT_EQ(added, nullptr);
      EXPECT_EQ(Captions(b0), (std::vector<std::string>{"plain", "W"}));
    } else {
      ASSERT_EQ(inner.size(), 2u);
      EXPECT_EQ(inner[0], nullptr);
      EXPECT_NE(inner[1], nullptr);
      ASSERT_NE(added, nullptr);
      EXPECT_EQ(added->Caption(), "W");
    }
  }
}

// A template's icon is looked for in the icon folder, then beside the program.
TEST_F(LayoutScheduleAddsTest, ATemplatesIconMayLieBesideTheProgram) {
  Open("b0", {});
  TBitmap mark;
  mark.SetSize(8, 8);
  mark.SaveToFile(Program.File("mark.bmp"));
  TOwned<TScheduleItem> preset(New<TScheduleItem>());
  preset->SetText("?/?/? &i(mark.bmp) \"I\"");
  TScheduleItem* item = Part->AddItem(preset.get(), -1, false, "", "", "");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->IconFileName(), "mark.bmp");
  ASSERT_NE(item->GetIcon(), nullptr);
  EXPECT_EQ(item->GetIcon()->GetWidth(), 8);
}
