/*
 * Drives the birthday form and its settings dialog through their controls and compares the item
 * lines, the bytes of Add.vld and the settings file with what is expected. The form takes its
 * starting dates from Add.vld while it is constructed, so a test writes that file first. Fill then
 * puts a person into the controls, and the lines are read from the form's schedule list or, after
 * OK, from the file. Dialogs are answered by a handler that has to be in place before the call
 * that opens them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include "platform/controls/Choices.h"
#include "platform/controls/ComboBoxes.h"
#include "app/controls/EditDates.h"
#include "app/controls/EnabledGroupBoxes.h"
#include "app/controls/MemoLabels.h"
#include "plugins/tests/PluginTestSupport.h"
#include "platform/controls/Choices.h"
#include "platform/controls/StdCtrls.h"
#include "plugins/birthday/VelmoraAddBirthdayDialogs.h"
#include "plugins/birthday/VelmoraAddBirthdayMains.h"

using namespace plugintest;

namespace {

// Google Test builds a new fixture for each test, so Settings is constructed anew every time, and
// before SetUp calls EnsureQtApp. The helpers work on raw bytes, so a comparison covers the \r\n
// line ends as well.
struct BirthdayTest : testing::Test {
  void SetUp() override { EnsureQtApp(); }
  TMainSettings Settings;
  std::string AddFile() const { return ReadFileBytes(Settings.DataFile("Add.vld")); }
  void WriteAddFile(const std::string& Bytes) const { WriteFileBytes(Settings.DataFile("Add.vld"), Bytes); }
  static std::vector<std::string> Lines(TVelmoraAddBirthdayMain& Form) {
    return Form.ScheduleList()->GetTexts()->Strings();
  }
};

// One person as the form is filled in.
struct RPerson {
  // The defaults describe a person with a birth date only; the death date has a value but stays
  // out of the items until Death is set. The expected lines are reckoned from these dates, so
  // changing one means changing them too: with 2020/3/10 counted as the first day, the 49th is 48
  // days later, 2020/4/27.
  bool Birth = true;
  RDate BirthDate{1950, 4, 1};
  bool UnknownBirthYear = false;
  bool Details = false;
  bool Death = false;
  RDate DeathDate{2020, 3, 10};
  bool UnknownDeathYear = false;
  bool Days49 = false;
  bool Seitan = false;
  bool Year1 = false;
  bool Kyounen = false;
};

// The death box is set before the birth box because the form never leaves both off. For a person
// with a death date only, clearing the birth box first would bring it straight back, and the case
// would be tested with both dates.
void Fill(TVelmoraAddBirthdayMain& Form, const RPerson& P) {
  Form.LabeledEditName->SetText("山田太郎");
  Form.CheckBoxDeathDate->SetChecked(P.Death);
  Form.CheckBoxBirthDate->SetChecked(P.Birth);
  Form.EditDateStart->SetDate(P.BirthDate);
  Form.EditDateEnd->SetDate(P.DeathDate);
  Form.CheckBoxUnknownBirthYear->SetChecked(P.UnknownBirthYear);
  Form.CheckBoxOptionDetails->SetChecked(P.Details);
  Form.CheckBoxUnknownDeathYear->SetChecked(P.UnknownDeathYear);
  Form.CheckBoxDeath49Days->SetChecked(P.Days49);
  Form.CheckBoxSeitan->SetChecked(P.Seitan);
  Form.CheckBoxDeath1Year->SetChecked(P.Year1);
  Form.CheckBoxKyounen->SetChecked(P.Kyounen);
  // Rebuilds once all fields are in, so the lines reflect the whole person and not a state halfway
  // through filling in.
  Form.RebuildItems();
}

}  // namespace

// Shows how the options work together. Details adds %k %p to the birth part, and Seitan and Year1
// together add %q %x to the death part. The 49th day gets a line only when the death year is
// known, since there is no date to count from otherwise. The line with the age reckoned from both
// dates (&&) needs a birth and a death, so it is missing for the death only, although Kyounen is
// set there too.
TEST_F(BirthdayTest, ItemsForEachWayOfFillingInTheForm) {
  const std::string book = "&s(誕生日.vld) ";
  struct Case {
    const char* What;
    RPerson Person;
    std::vector<std::string> Lines;
  };
  RPerson birthOnly;
  RPerson details;
  details.Details = true;
  details.UnknownBirthYear = true;
  RPerson all;
  all.Death = all.Days49 = all.Seitan = all.Year1 = all.Kyounen = true;
  // A copy of the full case with one field changed, so a difference in the lines comes from that
  // field alone.
  RPerson unknownDeath = all;
  unknownDeath.UnknownDeathYear = true;
  RPerson deathOnly = all;
  deathOnly.Birth = false;
  const Case cases[] = {
      {"birth only", birthOnly, {"1950^/4/1 &i(誕生日.bmp) &o(* %b2 %z) " + book + "\"山田太郎\""}},
      // The yearly step of a date without a year is written too: on the end of a life it repeats
      // the death day.
      {"details, no birth year", details,
       {"^/4/1 &i(誕生日.bmp) &o(* %b2 %z %k %p) " + book + "\"山田太郎\""}},
      {"birth and death with everything", all,
       {"1950^/4/1~2020^/3/10 &o(* %b2 %z) &q(* %v2 %q %x) " + book + "\"山田太郎\"",
        "2020/4/27 " + book + "\"山田太郎 四十九日法要\"",
        "1950^/4/1~>/>/> &&(2020/3/10~>/>/>) &o(* %c) " + book + "\"山田太郎\""}},
      {"no death year", unknownDeath,
       {"1950^/4/1~^/3/10 &o(* %b2 %z) &q(* %v2 %q %x) " + book + "\"山田太郎\"",
        "1950^/4/1~>/>/> &&(3/10~>/>/>) &o(* %c) " + book + "\"山田太郎\""}},
      {"death only", deathOnly,
       {"2020^/3/10 &q(* %v2 %q %x) " + book + "\"山田太郎\"", "2020/4/27 " + book + "\"山田太郎 四十九日法要\""}},
  };
  for (const Case& c : cases) {
    WriteAddFile("2024/5/10 \"新規\"\r\n");
    TVelmoraAddBirthdayMain form({});
    Fill(form, c.Person);
    EXPECT_EQ(Lines(form), c.Lines) << c.What;
    // The preview label has to carry the first line as well; the further lines are not looked for
    // in it.
    EXPECT_NE(form.MemoLabel->GetCaption().find(c.Lines[0]), std::string::npos) << c.What;
  }
}

// Both dates of the written item are taken over, but the death date stays disabled and out of the
// line until its box is checked. The title of the item is not taken over: the line has 名前 in place
// of 新規, and the second line of the file leaves no trace.
TEST_F(BirthdayTest, StartsFromTheItemTheMainProgramWrote) {
  WriteAddFile("1960/7/7~2010/1/2 \"新規\"\r\nsecond line\r\n");
  TVelmoraAddBirthdayMain form({});
  EXPECT_EQ(form.EditDateStart->GetDate(), (RDate{1960, 7, 7}));
  EXPECT_EQ(form.EditDateEnd->GetDate(), (RDate{2010, 1, 2}));
  EXPECT_FALSE(form.EditDateEnd->GetEnabled());
  EXPECT_TRUE(form.MemoLabel->GetVisible());
  EXPECT_EQ(Lines(form), (std::vector<std::string>{"1960^/7/7 &i(誕生日.bmp) &o(* %b2 %z) &s(誕生日.vld) \"名前\""}));
  // The two date boxes are never both off: the birth date comes back.
  form.CheckBoxBirthDate->SetChecked(false);
  // The death box is still off here, so the form refuses to clear the birth box.
  EXPECT_TRUE(form.CheckBoxBirthDate->GetChecked());
  form.CheckBoxDeathDate->SetChecked(true);
  EXPECT_TRUE(form.CheckBoxKyounen->GetEnabled());
  // With the death date on, the birth box may now go off. Kyounen needs both dates and is disabled
  // with it.
  form.CheckBoxBirthDate->SetChecked(false);
  EXPECT_FALSE(form.CheckBoxKyounen->GetEnabled());
  EXPECT_FALSE(form.EnabledGroupBoxBirthDate->GetEnabled());
}

// OK replaces the template in Add.vld with the lines of the form, and Cancel leaves the file there
// but empty.
TEST_F(BirthdayTest, OkWritesTheItemsAndCancelAnEmptyFile) {
  WriteAddFile("2024/5/10 \"新規\"\r\n");
  {
    TVelmoraAddBirthdayMain form({});
    RPerson p;
    p.Death = p.Days49 = true;
    Fill(form, p);
    form.OKBtnClick();
    // Seitan, Year1 and Kyounen are off, so the death part has %v2 alone and no && line follows.
    // The second line is the 49th day, 2020/3/10 plus 48 days.
    EXPECT_EQ(AddFile(), "1950^/4/1~2020^/3/10 &o(* %b2 %z) &q(* %v2) &s(誕生日.vld) \"山田太郎\"\r\n"
                         "2020/4/27 &s(誕生日.vld) \"山田太郎 四十九日法要\"\r\n");
  }
  {
    TVelmoraAddBirthdayMain form({});
    form.CancelBtnClick();
    EXPECT_EQ(AddFile(), "");
  }
  // With no Add.vld the form starts from an empty item without a target book.
  fs::remove(Settings.DataFile("Add.vld"));
  TVelmoraAddBirthdayMain form({});
  form.OKBtnClick();
  EXPECT_EQ(AddFile().find("&s("), std::string::npos);
}

// Each refusal shows a message box and leaves Add.vld as it was. The first OK has a name but a
// death in 1949 before the birth in 1950; for the second the name is emptied, so the message about
// the name can only come from that one.
TEST_F(BirthdayTest, OkRefusesAMissingNameAndADeathBeforeTheBirth) {
  WriteAddFile("2024/5/10 \"新規\"\r\n");
  TVelmoraAddBirthdayMain form({});
  RPerson p;
  p.Death = true;
  p.DeathDate = {1949, 1, 1};
  Fill(form, p);
  std::vector<std::string> shown;
  auto answer = [&](QWidget* Box) {
    for (const std::string& s : LabelTexts(Box)) shown.push_back(s);
    ClickButton(Box, "OK");
  };
  // Set before the click, because OKBtnClick does not return until the box is closed; it is set
  // again for the second box.
  WhenModalShown(answer);
  form.OKBtnClick();
  form.LabeledEditName->SetText("");
  WhenModalShown(answer);
  form.OKBtnClick();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "命日が誕生日より過去になっているため入力できません！"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "名前が入力されていません！"), shown.end());
  EXPECT_EQ(AddFile(), "2024/5/10 \"新規\"\r\n");
}

TEST_F(BirthdayTest, WithoutADataFolderNothingIsWritten) {
  TMainSettings noData(std::string(), false);
  // The places a file without a data folder would land: the working and the temporary folder.
  TTempDir here;
  TCurrentDir inHere(here.Path());
  TEnvVar tmp("TMPDIR", here.Path().string());
  TVelmoraAddBirthdayMain form({});
  // Makes sure the form really has no data folder; otherwise the empty folders below would prove
  // nothing.
  EXPECT_EQ(form.DataPath(), "");
  form.OKBtnClick();
  form.CancelBtnClick();
  EXPECT_TRUE(fs::is_empty(noData.Data.Path()));
  EXPECT_TRUE(fs::is_empty(here.Path())) << "a file name without a folder lands in the working folder";
}

// The list offers the books items go into: not the add templates, the exchange file or the trash.
TEST_F(BirthdayTest, SettingsDialogListsTheBooks) {
  WriteFileBytes(Settings.DataFile("家族.vld"), "");
  WriteFileBytes(Settings.DataFile("仕事.vld"), "");
  for (const char* own : {"AddPropertys.vld", "Add.vld", "ゴミ箱.vld"}) WriteFileBytes(Settings.DataFile(own), "");
  TVelmoraAddBirthdayDialog dialog;
  dialog.SetDataPath(Settings.DataPath());
  TComboBox* box = dialog.ComboBoxSaveFileName;
  std::vector<std::string> items;
  for (int32_t i = 0; i < box->ItemCount(); ++i) items.push_back(box->Item(i));
  std::vector<std::string> expected{"仕事", "家族"};
  // Both lists are sorted, so the test does not depend on the order in which the dialog lists the
  // books.
  std::sort(items.begin(), items.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(items, expected);
  dialog.SetSaveFileName("家族.vld");
  // The name is given with its ending but found in the list without it.
  EXPECT_EQ(box->GetItemIndex(), box->IndexOf("家族"));
  dialog.SetSaveFileName("ない帳");
  // A book that is not in the list selects nothing, yet its name is kept and given back.
  EXPECT_EQ(box->GetItemIndex(), -1);
  EXPECT_EQ(dialog.GetSaveFileName(), "ない帳");
  box->SetItemIndex(box->IndexOf("仕事"));
  EXPECT_EQ(dialog.GetSaveFileName(), "仕事");
}

// With /C the dialog opens while the form is being constructed, so the handler is set before the
// form. The cases build on each other: the first stores a book, and the next two must leave that
// one in place.
TEST_F(BirthdayTest, SettingsModeStoresOnlyTheBook) {
  WriteAddFile("2024/5/10 \"新規\"\r\n");
  const fs::path ini = TMainSettings::SettingsDir() / "VelmoraAddBirthday.ini";
  const struct {
    const char* Typed;
    const char* Button;
    const char* Stored;
  } cases[] = {
      {"新しい帳", "OK", "[Option]\r\nFSaveFileName=新しい帳\r\n\r\n"},
      {"捨てる", "キャンセル", "[Option]\r\nFSaveFileName=新しい帳\r\n\r\n"},
      {"", "OK", "[Option]\r\nFSaveFileName=新しい帳\r\n\r\n"},  // an emptied box keeps the book
  };
  for (const auto& c : cases) {
    std::string shown;
    WhenModalShown([&](QWidget* Window) {
      auto* edit = Window->findChild<QLineEdit*>();
      ASSERT_NE(edit, nullptr);
      shown = QStringToCp932(edit->text());
      edit->setText(Cp932ToQString(c.Typed));
      ClickButton(Window, c.Button);
    });
    TVelmoraAddBirthdayMain form({"/C"});
    EXPECT_TRUE(form.SettingsOnly());
    EXPECT_EQ(ReadFileBytes(ini), c.Stored) << c.Typed;
  }
  EXPECT_EQ(AddFile(), "2024/5/10 \"新規\"\r\n");
  // A settings file that cannot be written is said, and the plug-in goes on (it ended on the
  // exception before).
  const fs::path blocked = ini.string() + ".tmp";
  // A folder under the name of the temporary file keeps that file from being written, which makes
  // the saving fail.
  fs::create_directory(blocked);
  // Empties the list of messages, so the one counted below belongs to this failure.
  TakeFilesMessages();
  WhenModalShown([](QWidget* Window) {
    Window->findChild<QLineEdit*>()->setText(Cp932ToQString("別の帳"));
    ClickButton(Window, "OK");
  });
  TVelmoraAddBirthdayMain form({"/C"});
  EXPECT_EQ(ReadFileBytes(ini), "[Option]\r\nFSaveFileName=新しい帳\r\n\r\n");
  EXPECT_EQ(TakeFilesMessages().size(), 1u);
  fs::remove(blocked);
}

// Tab reaches the birth date where it stands in the form (名前 → 生まれた日 → year, month, day →
// 干支…), Shift+Tab goes back the same way, each field showing its editor while it has the
// keyboard; a field takes a click on its unit as on its number. Keys and presses come as the
// desktop hands them over.
TEST_F(BirthdayTest, TabReachesTheBirthDateAndItsFieldsTakeAClickOnTheirUnits) {
  WriteAddFile("1960/7/7 \"新規\"\r\n");
  TVelmoraAddBirthdayMain form({});
  form.Show();
  // Qt reports a focus widget only while a window of the application is active.
  form.Handle()->activateWindow();
  form.LabeledEditName->SetFocus();
  QApplication::processEvents();
  TEditDate* date = form.EditDateStart;
  const std::vector<TWinControl*> order = {form.CheckBoxBirthDate, date->NumberEdit(dkYear), date->NumberEdit(dkMonth),
                                           date->NumberEdit(dkDay), form.CheckBoxOptionDetails};
  for (TWinControl* control : order) {
    DesktopKey(form.Handle(), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), control->Handle()) << control->GetCaption();
    EXPECT_TRUE(control->GetVisible());
  }
  // The keyboard is already on the last control, so the way back starts with the one before it and
  // ends at the birth date's check box.
  for (auto it = order.rbegin() + 1; it != order.rend(); ++it) {
    DesktopKey(form.Handle(), Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), (*it)->Handle()) << (*it)->GetCaption();
  }
  // A year typed after a Tab goes into the year.
  DesktopKey(form.Handle(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), date->NumberEdit(dkYear)->Handle());
  // The whole number is selected on entry, so the digits typed next replace 1960 instead of being
  // added to it.
  EXPECT_EQ(date->NumberEdit(dkYear)->GetSelText(), "1960");
  for (const char d : std::string("1985")) DesktopKey(form.Handle(), Qt::Key_0 + (d - '0'), Qt::NoModifier, QString(QChar(d)));
  // Leaving the field takes the typed year into the date and hides the editor again.
  DesktopKey(form.Handle(), Qt::Key_Tab);
  EXPECT_EQ(date->GetDate(), (RDate{1985, 7, 7}));
  EXPECT_FALSE(date->NumberEdit(dkYear)->GetVisible());

  // A press on a unit ("年", "月", "日"), up to its right end, opens its field.
  date->GetCanvas()->Font.Assign(date->Font);
  const int32_t unit = date->GetCanvas()->TextWidth("年");
  for (const TDateKind kind : {dkYear, dkMonth, dkDay}) {
    // Takes the keyboard away from the date first, so each press has to open its field by itself.
    form.LabeledEditName->SetFocus();
    QApplication::processEvents();
    const TRect r = date->DateRect(kind);
    // DateRect counts from the date control while the click goes to its parent, so Left and Top
    // are added. With Left 100, a number ending at 40 and a unit 12 wide, the press lands at 100 +
    // 40 + 3 + 12 = 155.
    DesktopClick(date->GetParent()->Handle(), QPoint(date->GetLeft() + r.Right + 3 + unit, date->GetTop() + r.Top + 3));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), date->NumberEdit(kind)->Handle()) << kind;
  }
}
