/*
 * Tests the sidebar frame that edits one schedule item, and the dialogs that edit an item the same
 * way or as a line of text. The fixture holds today at a fixed date, hands out items read from
 * book lines and counts the change notices of item and frame, so a test can tell one write from
 * none or several. Modal dialogs are answered by callbacks set up before the action that opens
 * them. A large table near the end sets the controls one by one and expands each written line into
 * days, to compare with days worked out separately.
 */
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFontMetrics>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "app/tests/ControlHosts.h"
#include "app/tests/SidebarTestSupport.h"
#include "app/editors/DateSetEditors.h"
#include "app/editors/TimeSetEditors.h"
#include "foundation/calendar/Dates.h"
#include "foundation/calendar/Holidays.h"
#include "platform/controls/Forms.h"
#include "testsupport/HeldToday.h"
#include "app/sidebars/ScheduleEditDialogs.h"
#include "app/sidebars/ScheduleEditFrames.h"
#include "app/dialogs/ScheduleItemDialogs.h"
#include "foundation/model/ScheduleLists.h"
#include "styleview/model/ScheduleAnalyze.h"

namespace {

// Today is 2024/5/1, a Wednesday, and it is held before the frame is made, because members are set
// up ahead of the constructor body. Tests reset the counters themselves before a step they
// measure.
struct ItemSidebar : testing::Test {
  ItemSidebar() {
    Frame = Host.Add<TScheduleEditFrame>();
    Frame->SetVisible(true);
    Frame->OnChange = [this](TObject*) { ++FrameChanges; };
  }
  // Runs before the members are destroyed, so the frame lets go of its item while both still
  // exist. An item from a test's own book does not live that long: such a test has to clear the
  // frame itself.
  ~ItemSidebar() override {
    Frame->SetScheduleItem(nullptr);
  }
  // An item read from a book line, counting its change notices.
  TScheduleItem* Item(const std::string& Line) {
    TScheduleItem* item = Items.emplace_back(New<TScheduleItem>()).get();
    item->SetText(Line);
    EXPECT_FALSE(item->IsError()) << item->ErrorMessage();
    item->SetCanReflectChange(true);
    item->Events().OnChange = [this](TDataItem*, int32_t) { ++ItemChanges; };
    return item;
  }
  TToday Today{{2024, 5, 1}};
  // Declared before Host, so the items outlive the window and its frame.
  std::vector<TOwned<TScheduleItem>> Items;
  TControlHost Host{260, 640};
  TScheduleEditFrame* Frame;
  int32_t ItemChanges = 0;
  int32_t FrameChanges = 0;
};

// A 4 by 4 picture saved as Name (code page 932) in Folder.
void SaveBitmap(const std::string& Folder, const std::string& Name) {
  TOwned<TBitmap> b(New<TBitmap>());
  b->SetSize(4, 4);
  b->SaveToFile(Folder + "/" + Name);
}

}  // namespace

TEST_F(ItemSidebar, ShowsTheItemWithoutWritingIt) {
  // The quoted text splits at the bar into the caption "会議" and the memo "議題".
  auto item = Item("2024/05/10 \"会議|議題\"");
  item->CreateCond()->Add("")->Add("2024/05/11");
  TDateSetList* second = item->Cond()->Add("");
  second->Add("2024/05/12");
  second->SetCondition(false);
  second->SetShiftDays(ShiftToPast);
  second->SetShiftRepeat(3);
  const std::string before = item->GetText();
  // Notices from building the conditions are dropped here; from now on a single one means that
  // showing the item wrote something.
  ItemChanges = 0;
  Frame->SetScheduleItem(item);
  EXPECT_EQ(Frame->EditCaption->GetText(), "会議");
  EXPECT_EQ(Frame->Memo->GetText(), "議題");
  ASSERT_GE(Frame->ListBoxCond->GetCount(), 2);
  EXPECT_EQ(Frame->ListBoxCond->Items()->Get(0), "1番目の条件");

  const int32_t last = Frame->ListBoxCond->GetCount() - 1;
  // Two rounds go from one condition to the other and back, so that a value left in the controls
  // by either would show up in the other.
  for (int32_t round = 0; round < 2; ++round) {
    Frame->ListBoxCond->SetItemIndex(last);
    Frame->ListBoxCondClick(Frame->ListBoxCond);
    EXPECT_TRUE(Frame->RadioButtonCondConditionNo->GetChecked());
    EXPECT_FALSE(Frame->RadioButtonCondConditionYes->GetChecked());
    EXPECT_TRUE(Frame->RadioButtonCondShiftPast->GetChecked());
    EXPECT_FALSE(Frame->RadioButtonCondNoShift->GetChecked());
    EXPECT_EQ(Frame->UpdownNumberEditCondShiftRepeat->GetValue(), 3);
    EXPECT_EQ(Frame->LabelCondShiftRepeat->GetCaption(), "回移動する");
    EXPECT_TRUE(Frame->UpdownNumberEditCondShiftRepeat->GetEnabled());
    Frame->ListBoxCond->SetItemIndex(0);
    Frame->ListBoxCondClick(Frame->ListBoxCond);
    EXPECT_TRUE(Frame->RadioButtonCondNoShift->GetChecked());
    EXPECT_FALSE(Frame->UpdownNumberEditCondShiftRepeat->GetEnabled());
  }
  EXPECT_EQ(ItemChanges, 0);
  EXPECT_EQ(FrameChanges, 0);
  EXPECT_EQ(item->GetText(), before);
}

TEST_F(ItemSidebar, ShiftChoicesAndTheNumberWriteTheCondition) {
  auto item = Item("2024/05/10 \"会議\"");
  Frame->SetScheduleItem(item);
  Frame->ActionCondAdd->Execute();
  ASSERT_NE(item->Cond(), nullptr);
  TDateSetList* cond = item->Cond()->Items(0);
  EXPECT_TRUE(cond->Condition());
  // 2024/5/10 is a Friday, weekday 5, so the new condition's day code is 40 + 5 = 45, with year
  // and month at -1.
  EXPECT_EQ(cond->Items(0)->StartDateParts()->Date(), (RDate{-1, -1, 40 + WeekdayOf({2024, 5, 10})}));
  EXPECT_EQ(Frame->ListBoxCond->Items()->Get(0), "1番目の条件");
  EXPECT_TRUE(Frame->EnabledGroupBoxShift->GetEnabled());

  // Each step starts from what the one before left. The number box serves two values: a day count
  // in ShiftDays, such as -5 with Repeat 0, or a repeat count once a direction is chosen, when
  // ShiftDays holds the direction instead.
  struct Step {
    std::function<void()> Act;
    int32_t Days;
    int32_t Repeat;
    const char* Label;
  } steps[] = {
      {[&] { Frame->RadioButtonCondShiftAbsoluteDays->Choose(); }, 1, 0, "日移動する"},
      {[&] { Frame->UpdownNumberEditCondShiftRepeat->SetText("-5"); }, -5, 0, "日移動する"},
      {[&] { Frame->RadioButtonCondShiftFuture->Choose(); }, ShiftToFuture, 1, "回移動する"},
      {[&] { Frame->UpdownNumberEditCondShiftRepeat->SetText("3"); }, ShiftToFuture, 3, "回移動する"},
      {[&] { Frame->RadioButtonCondNoShift->Choose(); }, 0, 0, "回移動する"},
  };
  for (const Step& s : steps) {
    ItemChanges = 0;
    s.Act();
    EXPECT_EQ(cond->ShiftDays(), s.Days);
    EXPECT_EQ(cond->ShiftRepeat(), s.Repeat);
    EXPECT_EQ(Frame->LabelCondShiftRepeat->GetCaption(), s.Label);
    // Choosing a kind of shift can change both values and the number box with them, yet the item
    // must report one change.
    EXPECT_EQ(ItemChanges, 1);
  }
  EXPECT_FALSE(Frame->UpdownNumberEditCondShiftRepeat->GetEnabled());
  Frame->RadioButtonCondConditionNo->Choose();
  EXPECT_FALSE(cond->Condition());

  // One date in the condition: it cannot be deleted. Deleting the last condition removes them all.
  Frame->ActionList.UpdateActions();
  EXPECT_FALSE(Frame->ActionCondDateDelete->GetEnabled());
  EXPECT_TRUE(Frame->ActionCondDelete->GetEnabled());
  Frame->ActionCondDelete->Execute();
  EXPECT_EQ(item->Cond(), nullptr);
  EXPECT_EQ(Frame->ListBoxCond->GetCount(), 0);
  EXPECT_FALSE(Frame->EnabledGroupBoxCondCondition->GetEnabled());
  EXPECT_FALSE(Frame->EnabledGroupBoxShift->GetEnabled());
  EXPECT_FALSE(Frame->ActionCondDelete->GetEnabled());
}

TEST_F(ItemSidebar, EachEditWritesOnceAndTheLastDateStays) {
  auto item = Item("2024/05/10 \"会議\"");
  Frame->SetScheduleItem(item);
  // With one date and no time, the date can be edited but not deleted, and there is no time to
  // edit.
  EXPECT_FALSE(Frame->ActionDateDelete->GetEnabled());
  EXPECT_TRUE(Frame->ActionDateEdit->GetEnabled());
  EXPECT_FALSE(Frame->ActionTimeEdit->GetEnabled());

  // Written is checked together with both counters, so an edit has to take effect with exactly one
  // notice each from item and frame. Caption, number and memo are written on leaving the box,
  // hence the Exit calls; the other rows write as the control changes.
  struct Edit {
    const char* Name;
    std::function<void()> Act;
    std::function<bool()> Written;
  } edits[] = {
      {"caption", [&] { Frame->EditCaption->SetText("打合せ"); Frame->EditCaptionExit(nullptr); },
       [&] { return item->Caption() == "打合せ"; }},
      {"todo", [&] { Frame->CheckBoxTodo->SetChecked(true); }, [&] { return item->Todo(); }},
      {"holiday", [&] { Frame->CheckBoxPHoliday->SetChecked(true); }, [&] { return item->PHoliday(); }},
      {"rank", [&] { Frame->ComboBoxRank->Choose(0); }, [&] { return item->Rank() == 0; }},
      {"option", [&] { Frame->EditOption->SetText("x"); }, [&] { return item->Option() == "x"; }},
      {"number", [&] { Frame->EditNum->SetText("12"); Frame->EditNumExit(nullptr); },
       [&] { return item->NumStr() == "12"; }},
      {"memo", [&] { Frame->Memo->SetText("メモ"); Frame->MemoExit(nullptr); }, [&] { return item->Memo() == "メモ"; }},
      {"related", [&] { Frame->AddAttach("/tmp/資料/議事録.txt"); },
       [&] { return item->Attach() && Frame->ListBoxAttach->Items()->Get(0) == "議事録.txt"; }},
      {"font", [&] { Frame->ViewInfoFrame->ComboBoxStatus->Choose(1); },
       [&] { return item->ViewInfo() && item->ViewInfo()->GetStatus() == 1; }},
  };
  for (const Edit& e : edits) {
    ItemChanges = FrameChanges = 0;
    e.Act();
    EXPECT_TRUE(e.Written()) << e.Name;
    EXPECT_EQ(ItemChanges, 1) << e.Name;
    EXPECT_EQ(FrameChanges, 1) << e.Name;
  }
  // An empty caption is refused: the box offers "予定", the item keeps its caption.
  ItemChanges = 0;
  Frame->EditCaption->SetText("");
  Frame->EditCaptionExit(nullptr);
  EXPECT_EQ(Frame->EditCaption->GetText(), "予定");
  EXPECT_EQ(item->Caption(), "打合せ");
  EXPECT_EQ(ItemChanges, 0);
  // Status 0 takes the item's own font settings away.
  Frame->ViewInfoFrame->ComboBoxStatus->Choose(0);
  EXPECT_EQ(item->ViewInfo(), nullptr);
  Frame->ActionAttachDelete->Execute();
  // With its last file removed the attachment list is gone, not just empty.
  EXPECT_EQ(item->Attach(), nullptr);
}

// A memo typed into the box is the item's once the focus leaves the box, as the person moves on.
TEST_F(ItemSidebar, TheMemoIsWrittenWhenTheFocusLeavesItsBox) {
  auto item = Item("2024/05/10 \"会議|古いメモ\"");
  Frame->SetScheduleItem(item);
  Frame->PageControl->SetActivePage(Frame->TabSheetOther);
  // Qt gives the focus to a widget only in the active window, and the events have to be processed
  // before Focused can be true.
  Host.Window->Handle()->activateWindow();
  Frame->Memo->SetFocus();
  ProcessMessages();
  ASSERT_TRUE(Frame->Memo->Focused());
  Frame->Memo->SetText("新しい\r\nメモ");
  // Typing alone leaves the item as it was; the write waits for the focus to go.
  EXPECT_EQ(item->Memo(), "古いメモ");
  Frame->EditNum->SetFocus();
  ProcessMessages();
  EXPECT_EQ(item->Memo(), "新しい\r\nメモ");
}

TEST_F(ItemSidebar, DateAddRunsTheDateDialog) {
  auto item = Item("2024/05/10 \"会議\"");
  Frame->SetScheduleItem(item);
  // Queued before Execute, which blocks: the timer fires inside the dialog's own event loop and
  // ends it with OK.
  QTimer::singleShot(0, [] { GetDateSetDialog()->SetModalResult(mrOk); });
  Frame->ActionDateAdd->Execute();
  ASSERT_EQ(item->Date()->Count(), 2);
  // Accepted as it opens, the dialog gives today, 2024/5/1.
  EXPECT_EQ(item->Date()->Items(1)->StartDateParts()->Date(), (RDate{2024, 5, 1}));
  EXPECT_EQ(Frame->ListBoxDate->GetCount(), 2);
  EXPECT_EQ(Frame->ListBoxDate->GetItemIndex(), 1);
  EXPECT_TRUE(Frame->ActionDateDelete->GetEnabled());
  Frame->ActionDateDelete->Execute();
  EXPECT_EQ(item->Date()->Count(), 1);
  EXPECT_EQ(Frame->ListBoxDate->GetItemIndex(), 0);
  EXPECT_FALSE(Frame->ActionDateDelete->GetEnabled());
  DateSetDialog->Free();  // the program's dialog, made by the action
}

// The date and time lists answer the keyboard: Return edits the entry, Insert adds one, Delete
// removes it, Tab goes on through the list's buttons, and the Menu key and Shift+F10 open the
// list's own menu. None of these keys goes on to the window around the sidebar.
TEST_F(ItemSidebar, DateAndTimeListsWorkFromTheKeyboard) {
  auto item = Item("2024/05/10 10:00 \"会議\"");
  Frame->SetScheduleItem(item);
  // Collects keys that get past the lists and arrive at the window; it has to stay empty.
  std::vector<uint16_t> reached;
  Host.Window->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) { reached.push_back(Key); };
  // A dialog takes the activation with it: the window gets it back first.
  auto focus = [this](TWinControl* Control) {
    Host.Window->Handle()->activateWindow();
    Control->SetFocus();
    ProcessMessages();
    ASSERT_TRUE(Control->Focused());
  };
  // Insert and Return open a dialog while the key is still being handled, so the answer is queued
  // before the key is sent.
  auto press = [&](THintListBox* List, int Key, std::function<void()> Answer = nullptr,
                   Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    focus(List);
    if (Answer) QTimer::singleShot(0, Answer);
    TControlHost::Key(List->Handle(), Key, "", Mods);
  };
  auto focusedAction = [this] {
    QWidget* w = QApplication::focusWidget();
    // The Qt widget carries a pointer to its control as a property, and the control leads to the
    // action behind it.
    auto* control = w ? static_cast<TControl*>(w->property("VelmoraControl").value<void*>()) : nullptr;
    return Frame->ActionList.ActionOf(control);
  };

  press(Frame->ListBoxDate, Qt::Key_Insert, [] { GetDateSetDialog()->SetModalResult(mrOk); });
  EXPECT_EQ(item->Date()->GetText(), "2024/5/10,2024/5/1");
  // The date just added is the selected entry, so Return edits entry 1 and turns 2024/5/1 into
  // 2024/6/1.
  press(Frame->ListBoxDate, Qt::Key_Return, [] {
    GetDateSetDialog()->GetDateSet()->SetText("2024/6/1");
    GetDateSetDialog()->SetModalResult(mrOk);
  });
  EXPECT_EQ(item->Date()->GetText(), "2024/5/10,2024/6/1");
  EXPECT_EQ(Frame->ListBoxDate->Items()->Get(1), "2024/6/1");

  focus(Frame->ListBoxDate);
  // Two dates are in the list at this point, so the delete button is enabled and can take the
  // focus.
  for (TAction* next : {Frame->ActionDateEdit, Frame->ActionDateAdd, Frame->ActionDateDelete}) {
    TControlHost::Key(QApplication::focusWidget(), Qt::Key_Tab);
    ProcessMessages();
    EXPECT_EQ(focusedAction(), next) << next->GetCaption();
  }
  // The last date stays: Delete then removes nothing.
  press(Frame->ListBoxDate, Qt::Key_Delete);
  press(Frame->ListBoxDate, Qt::Key_Delete);
  EXPECT_EQ(item->Date()->GetText(), "2024/5/10");

  // Unlike the last date, the only time can go, and the time list goes with it, so Insert has to
  // make a new one.
  press(Frame->ListBoxTime, Qt::Key_Delete);
  EXPECT_EQ(item->Time(), nullptr);
  press(Frame->ListBoxTime, Qt::Key_Insert, [] { GetTimeSetDialog()->SetModalResult(mrOk); });
  ASSERT_NE(item->Time(), nullptr);
  EXPECT_EQ(item->Time()->Count(), 1);

  for (const auto& [key, mods] : {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
    for (THintListBox* list : {Frame->ListBoxDate, Frame->ListBoxTime}) {
      press(list, key, nullptr, mods);
      EXPECT_TRUE(list->PopupMenu->Showing());
      // An open menu would take the next key, so it is closed each time.
      list->PopupMenu->CloseMenu();
    }
  }
  EXPECT_TRUE(reached.empty());
  // The handler refers to the local vector reached, and the window outlives this test body.
  Host.Window->OnKeyDown = nullptr;
  DateSetDialog->Free();
  TimeSetDialog->Free();
}

TEST_F(ItemSidebar, IconListLeavesOutBuiltInMarksAndUnreadableFiles) {
  TTempDir data;
  const std::filesystem::path icons = data.Path() / "Icon";
  std::filesystem::create_directories(icons);
  // Three of these names belong to built-in marks and must not be offered; Star and 花 are ordinary
  // icons.
  for (const char* name : {"RankA.bmp", "Todo.bmp", "original.bmp", "花.bmp", "Star.bmp"})
    SaveBitmap(data.SysPath() + "/Icon", name);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // folder is read.
  std::ofstream(icons / "Broken.bmp") << "not a picture";
  Frame->DataPath = data.SysPath();
  auto first = Item("2024/05/10 \"一つ目|一つ目のメモ\"");
  first->SetIconFileName("Star.bmp");
  auto second = Item("2024/05/11 \"二つ目\"");
  Frame->SetScheduleItem(first);
  ASSERT_TRUE(Frame->IconsLoaded());
  std::vector<std::string> entries;
  for (int32_t i = 0; i < Frame->ComboBoxIcon->ItemCount(); ++i) entries.push_back(Frame->ComboBoxIcon->Item(i));
  // The first entry, for no icon, keeps its place; the rest is sorted because a folder's files
  // come in no fixed order.
  std::sort(entries.begin() + 1, entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"（アイコンなし）", "Star", "花"}));
  EXPECT_EQ(Frame->ComboBoxIcon->GetText(), "Star");
  // The next item shows its own texts, and leaving the memo box writes nothing into it.
  Frame->SetScheduleItem(second);
  EXPECT_EQ(Frame->EditCaption->GetText(), "二つ目");
  EXPECT_EQ(Frame->Memo->GetText(), "");
  EXPECT_EQ(Frame->ComboBoxIcon->GetItemIndex(), 0);
  // Leaving the box with the first item's memo still in it would copy that memo into the second
  // item.
  Frame->MemoExit(nullptr);
  EXPECT_EQ(second->Memo(), "");
  Frame->ComboBoxIcon->Choose(1);
  // Compared with the entry's own text, since either icon may stand at 1.
  EXPECT_EQ(second->IconFileName(), Frame->ComboBoxIcon->Item(1) + ".bmp");
  TOwned<TBitmap> drawn = Frame->ComboBoxIcon->RenderItem(1, 100, {});
  EXPECT_EQ(drawn->GetHeight(), Frame->ComboBoxIcon->ItemHeight);
}

// The icon box draws each picture without its key colour: a magenta square around a red middle
// shows the box's own background at its corner and red in its middle.
TEST_F(ItemSidebar, IconBoxDrawsThePicturesTransparent) {
  TTempDir data;
  std::filesystem::create_directories(data.Path() / "Icon");
  TOwned<TBitmap> picture(New<TBitmap>());
  picture->SetSize(8, 8);
  // The square is magenta all over, then red from 2 up to but not including 6, which leaves a
  // border two pixels wide.
  picture->Canvas()->Brush = {clFuchsia, bsSolid};
  picture->Canvas()->FillRect({0, 0, 8, 8});
  picture->Canvas()->Brush = {clRed, bsSolid};
  picture->Canvas()->FillRect({2, 2, 6, 6});
  picture->SaveToFile(data.SysPath() + "/Icon/星.bmp");
  Frame->DataPath = data.SysPath();
  Frame->SetScheduleItem(Item("2024/05/10 \"会議\""));
  ASSERT_EQ(Frame->ComboBoxIcon->ItemCount(), 2);
  for (bool selected : {false, true}) {
    TOwnerDrawState state;
    state.Selected = selected;
    TOwned<TBitmap> drawn = Frame->ComboBoxIcon->RenderItem(1, 100, state);
    TCanvas* c = drawn->Canvas();
    // The picture's place is a square as wide as the row is high, so its corners lie at 0 and h -
    // 1. Selection changes the colour that must show through there.
    const int32_t h = drawn->GetHeight();
    const TColor back = ColorToRGB(selected ? clHighlight : clWindow);
    for (TPoint corner : {TPoint{0, 0}, TPoint{h - 1, 0}, TPoint{0, h - 1}, TPoint{h - 1, h - 1}})
      EXPECT_EQ(c->GetPixel(corner.X, corner.Y), back) << corner.X << "," << corner.Y << " selected " << selected;
    EXPECT_EQ(c->GetPixel(h / 2, h / 2), clRed);
    // The whole square is scanned, as a scaled border could leave magenta between the corners.
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < h; ++x) ASSERT_NE(c->GetPixel(x, y), clFuchsia) << x << "," << y;
  }
  // The closed box shows the chosen icon as the list draws it, without its key colour.
  Frame->ComboBoxIcon->SetItemIndex(1);
  const QImage box = Frame->ComboBoxIcon->Handle()->grab().toImage();
  int32_t red = 0, magenta = 0;
  for (int32_t y = 0; y < box.height(); ++y)
    for (int32_t x = 0; x < box.width(); ++x) {
      // QRgb holds red above green and blue, the reverse of TColor, and the mask drops the alpha.
      const QRgb p = box.pixel(x, y) & 0xFFFFFF;
      red += p == 0xFF0000;
      magenta += p == 0xFF00FF;
    }
  EXPECT_GT(red, 0);
  EXPECT_EQ(magenta, 0);
}

// The text and background colour buttons of the "表示" page show whole inside their frame at the
// sidebar's designed width and at its narrowest.
TEST_F(ItemSidebar, ColourButtonsAreWholeAtTheDefaultAndNarrowestWidths) {
  Frame->SetScheduleItem(Item("2024/05/10 \"会議\""));
  Frame->PageControl->SetActivePage(Frame->TabSheetAppearance);
  // Status 1 gives the item font settings of its own, which turns the colour buttons on.
  Frame->ViewInfoFrame->ComboBoxStatus->Choose(1);
  ASSERT_TRUE(Frame->ViewInfoFrame->BitBtnBackColor->GetEnabled());
  for (int32_t width : {180, 50}) {
    Frame->SetWidth(width);
    Application->ProcessMessages();
    EXPECT_EQ(ColorButtonFault(Frame->ViewInfoFrame), "") << "sidebar width " << width;
    EXPECT_FALSE(Frame->ViewInfoFrame->BitBtnDecorateColor->GetVisible());
  }
}

// The chooser of a related file starts in the folder of the item's book, and for an item of no
// book in the person's home, never in the program's working folder.
TEST_F(ItemSidebar, TheRelatedFileChooserStartsInTheBookFolderOrTheHome) {
  TTempDir books;
  std::ofstream(books.Path() / "a.vld") << "=?/?/? \"本\"\r\n2024/05/10 \"会議\"\r\n";
  TOwned<TScheduleList> book(New<TScheduleList>());
  book->SetPath(books.SysPath() + "/");
  ASSERT_TRUE(book->LoadFromFile("a.vld"));
  ASSERT_GT(book->GetCount(), 0);
  const std::string home = std::getenv("HOME");
  for (auto [item, folder] : {std::pair<TScheduleItem*, std::string>{book->GetItem(0), books.Path().string()},
                              {Item("2024/05/11 \"独り\""), home}}) {
    Frame->SetScheduleItem(item);
    QString shown;
    // The folder is read while the chooser is up, then the window is closed with nothing chosen,
    // so no attachment may appear. If another kind of window came up, shown would stay empty and
    // the comparison would fail.
    WhenModalShown([&](QWidget* Window) {
      if (auto* chooser = qobject_cast<QFileDialog*>(Window)) shown = chooser->directory().absolutePath();
      Window->close();
    });
    Frame->ActionAttachAdd->Execute();
    EXPECT_EQ(std::filesystem::path(shown.toStdString()), std::filesystem::path(folder)) << folder;
    EXPECT_EQ(item->Attach(), nullptr);
  }
}

TEST_F(ItemSidebar, HelpAnchorsFollowTheFocus) {
  // Before a control is entered the anchor is the caption's. Entering the repeat number gives the
  // anchor of the shift settings, and a control without a topic gives an empty one.
  EXPECT_EQ(Frame->HelpAnchor(), "#caption");
  Frame->ControlEnter(Frame->ListBoxDispDate);
  EXPECT_EQ(Frame->HelpAnchor(), "#dispdate");
  Frame->ControlEnter(Frame->UpdownNumberEditCondShiftRepeat);
  EXPECT_EQ(Frame->HelpAnchor(), "#condshift");
  Frame->ControlEnter(Frame->Memo);
  EXPECT_EQ(Frame->HelpAnchor(), "#memo");
  Frame->ControlEnter(Frame->MemoComment);
  EXPECT_EQ(Frame->HelpAnchor(), "");
}

TEST_F(ItemSidebar, TemplateModeWritesTheBookName) {
  TStringList books;
  books.SetCommaText("仕事,個人");
  Frame->SetBooks(books);
  // In mode 1 choosing a book writes its name into SaveFileName and moves nothing, the item here
  // being in no book.
  Frame->SetMode(1);
  EXPECT_TRUE(Frame->MemoComment->GetVisible());
  auto item = Item("2024/05/10 \"会議\"");
  item->SetSaveFileName("仕事");
  Frame->SetScheduleItem(item);
  EXPECT_EQ(Frame->ComboBoxBook->GetItemIndex(), 0);
  ItemChanges = FrameChanges = 0;
  Frame->ComboBoxBook->Choose(1);
  EXPECT_EQ(item->SaveFileName(), "個人");
  EXPECT_EQ(FrameChanges, 1);
  Frame->SetMode(3);
  EXPECT_FALSE(Frame->ComboBoxBook->GetVisible());
  EXPECT_FALSE(Frame->MemoComment->GetVisible());
}

TEST_F(ItemSidebar, NoItemDisablesTheFrame) {
  EXPECT_FALSE(Frame->EditCaption->GetEnabled());
  EXPECT_FALSE(Frame->Memo->GetEnabled());
  EXPECT_FALSE(Frame->ActionDateAdd->GetEnabled());
  auto item = Item("2024/05/10 \"会議\"");
  Frame->SetScheduleItem(item);
  EXPECT_TRUE(Frame->Memo->GetEnabled());
  EXPECT_TRUE(Frame->ActionDateAdd->GetEnabled());
  Frame->SetVisible(false);  // hiding drops the item
  EXPECT_EQ(Frame->GetScheduleItem(), nullptr);
}

// The page tabs are one width each, however long their captions: narrower in the sidebar.
TEST_F(ItemSidebar, PageTabsHaveOneWidth) {
  TOwned<TScheduleEditDialog> dialog(New<TScheduleEditDialog>());
  // The same check runs on the sidebar, 34 pixels a tab, and on the dialog's frame, 40.
  for (auto [pages, width] : {std::pair{Frame->PageControl, 34}, {dialog->FEditFrame->PageControl, 40}}) {
    ASSERT_EQ(pages->PageCount(), 5);
    for (int32_t i = 0; i < pages->PageCount(); ++i) {
      EXPECT_EQ(pages->TabRect(i).Width(), width) << pages->Page(i)->GetCaption();
      if (i > 0) {
        EXPECT_EQ(pages->TabRect(i).Left, pages->TabRect(i - 1).Right);
      }
    }
    // Every caption shows whole in its narrow tab: its ink runs the width of its text.
    const QImage strip = pages->Handle()->grab().toImage();
    const QFontMetrics metrics(pages->Handle()->font());
    for (int32_t i = 0; i < pages->PageCount(); ++i) {
      const TRect tab = pages->TabRect(i);
      int32_t first = -1, last = -1;
      // Walks the tab's columns looking for dark pixels, clear of its top and bottom edges. first
      // and last end up as the outermost columns with ink, and stay -1 if there is none.
      for (int32_t x = tab.Left; x < tab.Right && x < strip.width(); ++x)
        for (int32_t y = tab.Top + 3; y < tab.Bottom - 2; ++y)
          if (qGray(strip.pixel(x, y)) < 96) {
            if (first < 0) first = x;
            last = x;
            break;
          }
      // The check below allows 4 pixels: a caption with an advance of 24 needs ink spanning at
      // least 20 columns, and one cut off falls short.
      const std::string caption = pages->Page(i)->GetCaption();
      // The first and last glyphs keep a pixel or two of their own room clear.
      EXPECT_GE(last - first + 1 + 4, metrics.horizontalAdvance(Cp932ToQString(caption))) << caption;
    }
  }
}

TEST(ItemDialogs, NewItemsByModeAndTheDirectLine) {
  EnsureQtApp();
  TToday today({2024, 5, 1});
  TOwned<TScheduleEditDialog> dialog(New<TScheduleEditDialog>());
  // Modes 1 and 2 start a new item without a date, modes 3 and 0 with today's.
  struct Case {
    uint8_t Mode;
    RDate Date;
  } cases[] = {{1, UnspecifiedDate}, {2, UnspecifiedDate}, {3, {2024, 5, 1}}, {0, {2024, 5, 1}}};
  for (const Case& c : cases) {
    dialog->SetMode(c.Mode);
    dialog->NewItem();
    EXPECT_EQ(dialog->GetScheduleItem()->Date()->GetMainDate(), c.Date) << int(c.Mode);
    EXPECT_EQ(dialog->GetScheduleItem()->Caption(), "新しい予定");
    EXPECT_EQ(dialog->FEditFrame->EditCaption->GetText(), "新しい予定");
  }

  TOwned<TScheduleItemDialog> line(New<TScheduleItemDialog>());
  // Month 13 and day 45 do not exist, so the line cannot be read; the dialog shows the item's own
  // message and keeps OK off until the line is good.
  line->LabeledEdit->SetText("2024/13/45 \"壊れた\"");
  EXPECT_EQ(line->MemoLabelError->GetCaption(), line->GetScheduleItem()->ErrorMessage());
  EXPECT_FALSE(line->GetScheduleItem()->ErrorMessage().empty());
  EXPECT_EQ(line->MemoLabelError->Font.GetColor(), clRed);
  EXPECT_FALSE(line->OKBtn->GetEnabled());
  line->LabeledEdit->SetText("2024/05/10 \"会議\"");
  EXPECT_EQ(line->MemoLabelError->GetCaption(), "Good!");
  EXPECT_EQ(line->MemoLabelError->Font.GetColor(), clBlue);
  EXPECT_TRUE(line->OKBtn->GetEnabled());
}

TEST_F(ItemSidebar, MainWindowModeMovesTheItemToTheChosenBook) {
  TTempDir dir;
  WriteFileBytes(dir.Path() / "work.vld", "=?/?/? \"仕事\"\r\n2024/5/10 \"会議\"\r\n");
  WriteFileBytes(dir.Path() / "home.vld", "=?/?/? \"個人\"\r\n");
  TOwned<TScheduleLists> books = MakeOwned<TScheduleLists>();
  books->SetPath(dir.SysPath() + "/");
  ASSERT_TRUE(books->OpenFile("work.vld", true, ""));
  ASSERT_TRUE(books->OpenFile("home.vld", true, ""));
  auto* work = static_cast<TScheduleList*>(books->FindList("work.vld"));
  auto* home = static_cast<TScheduleList*>(books->FindList("home.vld"));
  TScheduleItem* item = work->GetItem(0);
  TStringList titles;
  // The titles stand in the order in which the books were opened, so a title's index is also the
  // file number of its book: 0 for 仕事, 1 for 個人.
  titles.SetCommaText("仕事,個人");
  Frame->SetBooks(titles);
  Frame->SetScheduleItem(item);
  ASSERT_EQ(item->GetFileNo(), 0);
  EXPECT_EQ(Frame->ComboBoxBook->GetItemIndex(), 0);
  FrameChanges = 0;
  Frame->ComboBoxBook->Choose(1);
  EXPECT_EQ(FrameChanges, 1);
  EXPECT_EQ(work->Count(), 0);
  ASSERT_EQ(home->Count(), 1);
  // The very same item object changes lists; a copy would leave the frame holding the old one.
  EXPECT_EQ(home->GetItem(0), item);
  EXPECT_EQ(item->GetFileNo(), 1);
  EXPECT_EQ(item->SaveFileName(), "");
  // The books are local and go before the fixture's destructor runs, so the frame has to drop the
  // item here.
  Frame->SetScheduleItem(nullptr);
}

// A new condition takes the weekday of the day the page shows the item on, else of the item's first
// day from today (a rule's main date holds codes, no weekday): the item keeps its days.
TEST_F(ItemSidebar, ANewConditionKeepsTheItemOnItsDays) {
  // With today at 2024/5/1, "5/3" next falls on Friday 2024/5/3, weekday 5, and "4/1" on Tuesday
  // 2025/4/1, weekday 2. For "Mo,Th" the shown day, Thursday 2024/5/16, decides, giving 4.
  const struct {
    const char* Line;
    RDate Shown;
    int32_t Weekday;
    bool SameDays;  // all its days are that weekday
  } cases[] = {
      {"Mo \"朝会\"", NoDate, 1, true},
      {"Mo \"朝会\"", {2024, 5, 13}, 1, true},
      {"2024/05/10 \"会議\"", NoDate, 5, true},
      {"Mo,Th \"朝会\"", {2024, 5, 16}, 4, false},
      // The first day from today (a Wednesday): this year's May 3, next year's April 1.
      {"5/3 \"毎年\"", NoDate, 5, false},
      {"4/1 \"毎年\"", NoDate, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    auto item = Item(c.Line);
    TOwned<TScheduleAnalyze> analyze = MakeOwned<TScheduleAnalyze>();
    // Copies the dates out and clears the pieces, so none is kept while the item is changed and
    // none mixes with the next expansion.
    const auto days = [&] {
      analyze->Clear();
      analyze->AnalyzeItem(item, 2024, 2025);
      std::vector<RDate> days;
      for (int32_t i = 0; i < analyze->GetCount(); ++i) days.push_back(analyze->Items(i)->FDate);
      analyze->Clear();
      return days;
    };
    const std::vector<RDate> before = days();
    // Answers for this row's item; NoDate makes the frame fall back to the first day from today.
    Frame->OnShownDay = [&](TScheduleItem* Shown) { return Shown == item ? c.Shown : NoDate; };
    Frame->SetScheduleItem(item);
    Frame->ActionCondAdd->Execute();
    ASSERT_NE(item->Cond(), nullptr);
    EXPECT_EQ(item->Cond()->Items(0)->Items(0)->StartDateParts()->Date(), (RDate{-1, -1, 40 + c.Weekday}));
    // Checked where the item has a single weekday. "Mo,Th" with a condition on Thursday loses its
    // Mondays, and a yearly date changes weekday: 5/3 is a Friday in 2024 and a Saturday in 2025.
    if (c.SameDays) {
      EXPECT_EQ(days(), before);
    }
    Frame->SetScheduleItem(nullptr);
  }
  // The handler refers to locals of the loop, while the frame lives on until the fixture goes.
  Frame->OnShownDay = nullptr;
}

// A line written directly shows as its book file holds it, and the item it makes takes the book's
// defaults (its colour) at once, as an item added to the book does.
TEST_F(ItemSidebar, ADirectLineTakesItsBooksDefaults) {
  TTempDir dir;
  const std::string colour = "&f(1,ＭＳ ゴシック,9,Bold,1,2,clRed,clWhite,clBlack)";
  WriteFileBytes(dir.Path() / "work.vld", "=?/?/? " + colour + " \"仕事\"\r\n2024/5/10 \"会議\"\r\n");
  TOwned<TScheduleLists> books = MakeOwned<TScheduleLists>();
  books->SetPath(dir.SysPath() + "/");
  ASSERT_TRUE(books->OpenFile("work.vld", true, ""));
  auto* work = static_cast<TScheduleList*>(books->FindList("work.vld"));
  TScheduleItem* item = work->GetItem(0);
  // The item's own line names no colours; its view settings come from the book's header.
  ASSERT_NE(item->ViewInfo(), nullptr);
  Frame->SetScheduleItem(item);
  QTimer::singleShot(0, [] {
    TScheduleItemDialog* d = GetScheduleItemDialog();
    EXPECT_EQ(d->LabeledEdit->GetText(), "2024/5/10 \"会議\"");
    d->LabeledEdit->SetText("2024/06/01 \"打合せ\"");
    d->SetModalResult(mrOk);
  });
  Frame->ToolButtonSaveFormatClick(nullptr);
  EXPECT_EQ(item->Caption(), "打合せ");
  EXPECT_TRUE(TViewInfo::EqualViewInfo(item->ViewInfo(), work->ScheduleBookProperty()->ViewInfo()));
  // The date loses its leading zeros, and the settings taken from the book are not written into
  // the item's line.
  EXPECT_EQ(work->GetItemText(0), "2024/6/1 \"打合せ\"");
  Frame->SetScheduleItem(nullptr);
  ScheduleItemDialog->Free();
}

TEST_F(ItemSidebar, DirectLineReplacesTheItemInOneChange) {
  auto item = Item("2024/05/10 \"会議\"");
  Frame->SetScheduleItem(item);
  ItemChanges = 0;
  QTimer::singleShot(0, [] {
    TScheduleItemDialog* d = GetScheduleItemDialog();
    EXPECT_EQ(d->LabeledEdit->GetText(), "2024/5/10 \"会議\"");
    d->LabeledEdit->SetText("2024/06/01 \"打合せ|資料\"");
    d->SetModalResult(mrOk);
  });
  Frame->ToolButtonSaveFormatClick(nullptr);
  EXPECT_EQ(item->Caption(), "打合せ");
  EXPECT_EQ(item->Memo(), "資料");
  // Caption, memo and date all change, but the item reports it once.
  EXPECT_EQ(ItemChanges, 1);
  EXPECT_EQ(Frame->EditCaption->GetText(), "打合せ");
  EXPECT_EQ(Frame->ListBoxDate->Items()->Get(0), item->Date()->Items(0)->GetDisplayName());
  ScheduleItemDialog->Free();
}

// Every control of the pages "条件" and "予告" and the presets of "日時", set as a person sets them:
// the line the item then holds, expanded over two years, gives the days worked out here from the
// rules (the item's days, moved where its condition says, and its notices that far from each run).
TEST_F(ItemSidebar, EachControlWritesALineThatKeepsItsDays) {
  // The expected days ask for holidays from 2023 to 2026, so these years are worked out first.
  GlobalHoliday->Analyze(2023, 2026, true);
  const auto DayText = [](const RDate& Date) {
    return IntToStr(Date.Year) + "/" + IntToStr(Date.Month) + "/" + IntToStr(Date.Day);
  };
  const auto holiday = [](const RDate& Date) { return GlobalHoliday->IsHoliday(Date); };
  const auto add = [](const RDate& Date, int32_t Days) { return IncDateEx(Date, 0, 0, Days); };
  std::vector<RDate> mondays;
  // 2023/1/2 is a Monday; stepping by 7 lists every Monday to the end of 2026.
  for (RDate d{2023, 1, 2}; d.Year <= 2026; d = add(d, 7)) mondays.push_back(d);
  // Each Monday as Move places it.
  const auto each = [&](const std::function<std::optional<RDate>(RDate)>& Move) {
    std::vector<RDate> days;
    // Move returns no value for a Monday that the condition removes.
    for (const RDate& m : mondays)
      if (const std::optional<RDate> d = Move(m)) days.push_back(*d);
    return days;
  };
  const auto same = [](RDate M) -> std::optional<RDate> { return M; };
  // Moved past the holidays the way of Step, Times times (a further time starts a day on); a day
  // that is no holiday stays.
  const auto past = [&](int32_t Step, int32_t Times) {
    // Captures by value, since the returned function runs after past has returned and Step and
    // Times are gone.
    return [=](RDate M) -> std::optional<RDate> {
      if (!holiday(M)) return M;
      // With 2024/5/3 to 5/6 as holidays, Monday 5/6 goes to 5/7 for Step 1 and Times 1, to 5/8
      // for Times 2, and to 5/2 for Step -1. Without the extra step at t > 0 a second round would
      // stay on the free day the first one reached.
      for (int32_t t = 0; t < Times; ++t) {
        if (t > 0) M = add(M, Step);
        while (holiday(M)) M = add(M, Step);
      }
      return M;
    };
  };
  // Moved back to the holiday on or before it.
  const auto toHoliday = [&](RDate M) -> std::optional<RDate> {
    while (!holiday(M)) M = add(M, -1);
    return M;
  };
  const auto onDialog = [](const std::function<void(TDatePartsFrame*)>& Set) {
    // Set is copied into the timer's function, which runs later inside the dialog. Without Set the
    // dialog is accepted with its preset. A row has to call this before the action that opens the
    // dialog.
    QTimer::singleShot(0, [Set] {
      TDateSetDialog* d = GetDateSetDialog();
      if (Set) Set(d->DateSetFrame->DatePartsFrame);
      d->SetModalResult(mrOk);
    });
  };
  const auto timeDialogOk = [] { QTimer::singleShot(0, [] { GetTimeSetDialog()->SetModalResult(mrOk); }); };
  // The condition shown on the page, selected.
  const auto firstCondition = [this] {
    Frame->ListBoxCond->SetItemIndex(0);
    // The handler fills the page from the chosen condition, so the controls set next write to that
    // one.
    Frame->ListBoxCondClick(Frame->ListBoxCond);
  };
  const auto holidayCondition = [&, firstCondition] {
    // A new condition begins with the item's weekday; its one date is then edited into the holiday
    // entry, so "Mo &&(Mo)" ends as "Mo &&(Hd)".
    Frame->ActionCondAdd->Execute();
    firstCondition();
    Frame->ListBoxCondDate->SetItemIndex(0);
    onDialog([](TDatePartsFrame* F) { F->ComboBoxDay->Choose(4); });  // 祝日
    Frame->ActionCondDateEdit->Execute();
  };
  // Each row holds the line before, the act, the exact line after and the days expected from it.
  // Days and Notices may run outside 2024 and 2025; the comparison cuts both sides alike.
  struct TRow {
    const char* Control;
    std::string Line;  // the item before
    std::function<void()> Set;
    std::string Written;
    std::vector<RDate> Days;
    std::vector<RDate> Notices;
    bool NoticeTime = false;  // a notice-time piece on each day
  };
  // The days Offset days from each of Days (runs of one day).
  const auto from = [&](const std::vector<RDate>& Days, int32_t Offset) {
    // Offset -3 turns 2024/5/6 into 2024/5/3, the day a notice three days ahead falls on.
    std::vector<RDate> days;
    for (const RDate& d : Days) days.push_back(add(d, Offset));
    return days;
  };
  const RDate dec20{2024, 12, 20};
  const std::vector<RDate> may3to5{{2024, 5, 3}, {2024, 5, 4}, {2024, 5, 5}};
  // Each row gets an item of its own, so no row builds on another's line. In the first, the preset
  // notice lies 7 days before the start: 2024/12/20 gives 12/13.
  const std::vector<TRow> rows = {
      // "予告"
      {"日付で指定 ＋ (preset)", "2024/12/20 \"T\"", [&] { onDialog(nullptr); Frame->ActionDispDateAdd->Execute(); },
       "2024/12/20 &d([/[/[-7) \"T\"", {dec20}, {{2024, 12, 13}}},
      {"日付で指定 ＋ (−2)", "2024/12/20 \"T\"",
       [&] {
         onDialog([](TDatePartsFrame* F) { F->UpdownNumberEditDayIcmt->SetValue(-2); });
         Frame->ActionDispDateAdd->Execute();
       },
       "2024/12/20 &d([/[/[-2) \"T\"", {dec20}, {{2024, 12, 18}}},
      {"日付で指定 ＋ on a weekly item", "Mo \"T\"",
       [&] {
         onDialog([](TDatePartsFrame* F) { F->UpdownNumberEditDayIcmt->SetValue(-3); });
         Frame->ActionDispDateAdd->Execute();
       },
       "Mo &d([/[/[-3) \"T\"", each(same), from(each(same), -3)},
      {"日付で指定 ＋ (終了年月日 +1) on a range", "2024/5/3~2024/5/5 \"T\"",
       [&] {
         onDialog([](TDatePartsFrame* F) {
           // These entries count from the end of the run, written as ], so a range ending on 5/5
           // with +1 gives one notice on 5/6.
           F->ComboBoxYear->Choose(5);
           F->ComboBoxMonth->Choose(5);
           F->ComboBoxDay->Choose(6);
           F->UpdownNumberEditDayIcmt->SetValue(1);
         });
         Frame->ActionDispDateAdd->Execute();
       },
       "2024/5/3~2024/5/5 &d(]/]/]+1) \"T\"", may3to5, {{2024, 5, 6}}},
      {"日付で指定 edit", "2024/12/20 &d(-1) \"T\"",
       [&] {
         Frame->ListBoxDispDate->SetItemIndex(0);
         // This notice counts from the item's day without brackets: going from -1 to +5 moves it
         // from 12/19 to 12/25.
         onDialog([](TDatePartsFrame* F) { F->UpdownNumberEditDay->SetValue(5); });
         Frame->ActionDispDateEdit->Execute();
       },
       "2024/12/20 &d(+5) \"T\"", {dec20}, {{2024, 12, 25}}},
      {"日付で指定 delete", "2024/12/20 &d(-1) \"T\"",
       [&] {
         Frame->ListBoxDispDate->SetItemIndex(0);
         Frame->ActionDispDateDelete->Execute();
       },
       "2024/12/20 \"T\"", {dec20}, {}},
      {"書式", "2024/12/20 &d([/[/[-2) \"T\"",
       [&] {
         Frame->ListBoxDispDate->SetItemIndex(0);
         Frame->ListBoxDispDateClick(Frame->ListBoxDispDate);
         Frame->ComboBoxDispDateStyle->Choose(3);
       },
       "2024/12/20 &d3([/[/[-2) \"T\"", {dec20}, {{2024, 12, 18}}},
      {"時刻で指定 ＋", "2024/12/20 &d([/[/[-2) \"T\"", [&] { timeDialogOk(); Frame->ActionDispTimeAdd->Execute(); },
       "2024/12/20 &d([/[/[-2) &d(00:00) \"T\"", {dec20}, {{2024, 12, 18}}, true},
      {"時刻の書式", "2024/12/20 &d(09:00) \"T\"",
       [&] {
         Frame->ListBoxDispTime->SetItemIndex(0);
         Frame->ListBoxDispTimeClick(Frame->ListBoxDispTime);
         Frame->ComboBoxDispTimeStyle->Choose(1);
       },
       "2024/12/20 &d1(09:00) \"T\"", {dec20}, {}, true},
      // "条件"
      {"条件の追加", "Mo \"T\"", [&] { Frame->ActionCondAdd->Execute(); }, "Mo &&(Mo) \"T\"", each(same), {}},
      {"条件日付 祝日, 一致したら", "Mo \"T\"", holidayCondition, "Mo &&(Hd) \"T\"",
       each([&](RDate M) -> std::optional<RDate> { return holiday(M) ? std::optional<RDate>(M) : std::nullopt; }), {}},
      {"一致しなかったら", "Mo &&(Hd) \"T\"",
       [&] {
         firstCondition();
         // The match is turned round: Mondays that are holidays drop out and the rest stay.
         Frame->RadioButtonCondConditionNo->Choose();
       },
       "Mo &!(Hd) \"T\"",
       each([&](RDate M) -> std::optional<RDate> { return holiday(M) ? std::nullopt : std::optional<RDate>(M); }), {}},
      {"条件日付の追加 (the item's weekday)", "2024/12/20 &&(Hd) \"T\"",
       [&] {
         firstCondition();
         // The dialog's preset here is the item's weekday: 2024/12/20 is a Friday, so Fr joins Hd.
         // One match is enough, for the day is no holiday and still shows.
         onDialog(nullptr);
         Frame->ActionCondDateAdd->Execute();
       },
       "2024/12/20 &&(Hd,Fr) \"T\"", {dec20}, {}},
      {"未来へ向かって移動", "Mo &&(Hd) \"T\"",
       [&] {
         firstCondition();
         Frame->RadioButtonCondShiftFuture->Choose();
       },
       "Mo &&>(Hd) \"T\"", each(past(1, 1)), {}},
      {"回移動する 2", "Mo &&>(Hd) \"T\"",
       [&] {
         firstCondition();
         Frame->UpdownNumberEditCondShiftRepeat->SetText("2");
       },
       "Mo &&>2(Hd) \"T\"", each(past(1, 2)), {}},
      {"過去へ向かって移動", "Mo &&(Hd) \"T\"",
       [&] {
         firstCondition();
         Frame->RadioButtonCondShiftPast->Choose();
       },
       "Mo &&<(Hd) \"T\"", each(past(-1, 1)), {}},
      {"指定日数移動", "Mo &&(Hd) \"T\"",
       [&] {
         firstCondition();
         Frame->RadioButtonCondShiftAbsoluteDays->Choose();
         // A fixed shift does not look at where it lands: a holiday on Monday 2024/5/6 goes to
         // Wednesday 5/8.
         Frame->UpdownNumberEditCondShiftRepeat->SetText("2");
       },
       "Mo &&+2(Hd) \"T\"", each([&](RDate M) -> std::optional<RDate> { return holiday(M) ? add(M, 2) : M; }), {}},
      {"有効とする", "Mo &&>(Hd) \"T\"",
       [&] {
         firstCondition();
         Frame->RadioButtonCondNoShift->Choose();
       },
       "Mo &&(Hd) \"T\"",
       each([&](RDate M) -> std::optional<RDate> { return holiday(M) ? std::optional<RDate>(M) : std::nullopt; }), {}},
      {"未来へ, with a notice", "Mo &&(Hd) &d(-3) \"T\"",
       [&] {
         firstCondition();
         // The notice is counted from the moved day: Monday 2024/5/6 moves to 5/7, and its notice
         // falls on 5/4.
         Frame->RadioButtonCondShiftFuture->Choose();
       },
       "Mo &&>(Hd) &d(-3) \"T\"", each(past(1, 1)), from(each(past(1, 1)), -3)},
      {"一致しなかったら 過去へ, with a notice", "Mo &&<(Hd) &d(-3) \"T\"",
       [&] {
         firstCondition();
         // With the match reversed, the shift applies to days that are no holiday and goes back
         // until one is met, so a Monday that is a holiday already stays.
         Frame->RadioButtonCondConditionNo->Choose();
       },
       "Mo &!<(Hd) &d(-3) \"T\"", each(toHoliday), from(each(toHoliday), -3)},
      // "日時"
      {"日付の追加", "2024/12/20 \"T\"", [&] { onDialog(nullptr); Frame->ActionDateAdd->Execute(); },
       "2024/12/20,2024/5/1 \"T\"", {dec20, {2024, 5, 1}}, {}},
      {"時刻の追加", "2024/12/20 \"T\"", [&] { timeDialogOk(); Frame->ActionTimeAdd->Execute(); },
       "2024/12/20 00:00 \"T\"", {dec20}, {}},
  };
  // The years 2023 and 2026 feed in days across the border: Monday 2026/1/5 moved back to New
  // Year's Day has its notice three days before that, on 2025/12/29.
  const auto shown = [](const RDate& Date) { return Date.Year == 2024 || Date.Year == 2025; };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Control);
    TScheduleItem* item = Item(row.Line);
    Frame->SetScheduleItem(item);
    row.Set();
    EXPECT_EQ(item->GetText(), row.Written);
    TOwned<TScheduleAnalyze> analyze = MakeOwned<TScheduleAnalyze>();
    // As the page of 2024 and 2025 has it expanded: a year more on each side.
    analyze->AnalyzeItem(item, 2023, 2026);
    // An expansion cut short would leave days out for another reason than the condition.
    EXPECT_EQ(analyze->LastItemCut(), TScheduleAnalyze::cutNone);
    std::vector<std::string> got;
    for (int32_t i = 0; i < analyze->GetCount(); ++i) {
      TSchedulePiece* p = analyze->Items(i);
      if (shown(p->FDate)) got.push_back(DayText(p->FDate) + (p->FIsNotice ? " notice" : ""));
    }
    std::sort(got.begin(), got.end());
    std::vector<std::string> expected;
    for (const RDate& d : row.Days) {
      if (shown(d)) expected.push_back(DayText(d));
      if (shown(d) && row.NoticeTime) expected.push_back(DayText(d) + " notice");
    }
    for (const RDate& d : row.Notices)
      if (shown(d)) expected.push_back(DayText(d) + " notice");
    std::sort(expected.begin(), expected.end());
    // The pieces missing and those too many, each day as often as it is missing or too many.
    std::vector<std::string> missing, extra;
    // set_difference needs both lists sorted the same way. They are sorted as text, so 2024/10/1
    // comes before 2024/5/1, which does not matter as long as both follow that order.
    std::set_difference(expected.begin(), expected.end(), got.begin(), got.end(), std::back_inserter(missing));
    std::set_difference(got.begin(), got.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    EXPECT_EQ(missing, std::vector<std::string>{});
    EXPECT_EQ(extra, std::vector<std::string>{});
    Frame->SetScheduleItem(nullptr);
  }
  if (DateSetDialog) DateSetDialog->Free();
}
