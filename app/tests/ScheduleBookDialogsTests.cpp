/*
 * Runs the schedule book dialog against book files in a temporary folder and compares the controls
 * and the exact bytes on disk after each action. A fake item editor stands behind the item
 * commands, so they run without a second modal window. The tests keep two ways of saving apart:
 * changes to items reach the file at once, while title and header changes wait for OK. A book has
 * to be loaded before its commands are called, and a modal step needs its answer prepared before
 * it starts.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/tests/AppFixture.h"
#include "app/tests/ControlHosts.h"
#include "platform/system/Cp932.h"
#include "app/dialogs/ScheduleBookDialogs.h"
#include "app/sidebars/ScheduleBookFrames.h"
#include "app/tests/SidebarTestSupport.h"

namespace {

namespace fs = std::filesystem;


class BookDialogTest : public AppFixture {
protected:
  BookDialogTest() {
    Dialog.reset(New<TScheduleBookDialog>());
    Dialog->SetBookPath(Dir.SysPath() + "/");
    // The dialog gets the address of the fixture's own fake, so a test sets Fake.Edit and Fake.Ok
    // before a command and reads Fake.Mode and Fake.Caption after it.
    Dialog->ItemEditDialog = [this] { return &Fake; };
  }
  // Names are code page 932 strings and are turned into UTF-8 before they join the folder path; a
  // Japanese name used raw would point to another file.
  fs::path Path(const std::string& Name) const { return Dir.Path() / Cp932ToUtf8(Name); }
  void Write(const std::string& Name, const std::string& Bytes) { WriteFileBytes(Path(Name), Bytes); }
  std::string Bytes(const std::string& Name) const { return ReadFileBytes(Path(Name)); }
  // Runs Action on the shown dialog, then closes it with Button; the result of Execute.
  bool Run(const std::string& Button, std::function<void()> Action = nullptr) {
    // The callback is registered first because Execute does not return until the dialog closes.
    // The button click comes last, since it ends the modal loop.
    WhenModalShown([this, Button, Action](QWidget* Window) {
      if (Action) Action();
      ClickButton(Window, Button);
    });
    return Dialog->Execute();
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> l;
    for (int32_t i = 0; i < Dialog->ListBox->GetCount(); ++i) l.push_back(Dialog->ListBox->Items()->Get(i));
    return l;
  }
  TTempDir Dir;
  TOwned<TScheduleBookDialog> Dialog;
  TFakeItemEditDialog Fake;
};

const std::string Meeting = "=?/?/? \"仕事\"\r\n2024/1/5 \"会議\"\r\n2024/1/6 \"出張\"\r\n";

}  // namespace

// Four items follow the header and three of them cannot be read properly, two for zzz and one for
// &dz(3). Faulty lines still count as items, hence 4 for the data count and 3 for the errors.
TEST_F(BookDialogTest, LoadingShowsTheBookItsFactsAndFaultyLines) {
  Write("w.vld",
        "=?/?/? \"仕事\"\r\n2024/1/5 \"会議\"\r\n2024/1/6 zzz \"a\"\r\n2024/1/7 &dz(3) \"b\"\r\n2024/1/8 zzz \"c\"\r\n");
  ASSERT_TRUE(Dialog->LoadBook("w.vld"));
  EXPECT_EQ(Dialog->LabeledEditTitle->GetText(), "仕事");
  EXPECT_EQ(Dialog->LabeledEditBookProperty->GetText(), "=?/?/? \"仕事\"");
  EXPECT_EQ(Lines().size(), 4u);
  EXPECT_EQ(Dialog->ListBox->GetItemIndex(), 0);
  EXPECT_EQ(Dialog->Memo->GetText(), "2024/1/5 \"会議\"");
  EXPECT_EQ(Dialog->MemoLabelStatus->GetCaption(), "Good!  予定は正しく記述されています。");
  TStrings* facts = Dialog->NameValueListBox->Items();
  EXPECT_EQ(facts->Get(0), " ファイル名:w.vld");
  EXPECT_EQ(facts->Get(3), " データ件数:4件");
  EXPECT_EQ(facts->Get(4), " エラー件数:3件");
  Dialog->ListBox->SetItemIndex(1);
  Dialog->ListBoxClick(nullptr);
  // TColor keeps blue in the high byte, so 0x0000FF is red and 0xFF0000, expected further down for
  // a good header, is blue.
  EXPECT_EQ(Dialog->MemoLabelStatus->Font.GetColor(), 0x0000FF);
  EXPECT_EQ(Dialog->MemoLabelStatus->GetCaption(), Dialog->GetBook()->GetItem(1)->ErrorMessage());
  // A failed load returns false and leaves the book loaded before in place.
  EXPECT_FALSE(Dialog->LoadBook("missing.vld"));
  EXPECT_EQ(Dialog->GetFileName(), "w.vld");
}

TEST_F(BookDialogTest, TheHeaderAndTitleBoxesCheckAndFollowEachOther) {
  Write("w.vld", Meeting);
  ASSERT_TRUE(Dialog->LoadBook("w.vld"));
  Dialog->LabeledEditBookProperty->SetText("=?/?/? &dz(3) \"仕事\"");
  EXPECT_EQ(Dialog->LabelBookPropertyStatus->Font.GetColor(), 0x0000FF);
  EXPECT_EQ(Dialog->LabelBookPropertyStatus->GetCaption(), Dialog->GetBook()->FileProperty()->ErrorMessage());
  // A header that cannot be read blocks OK, the step that takes title and header into the file.
  EXPECT_FALSE(Dialog->OKBtn->GetEnabled());
  Dialog->LabeledEditBookProperty->SetText("=?/?/? \"私事\"");
  EXPECT_EQ(Dialog->LabelBookPropertyStatus->GetCaption(), "Good!");
  EXPECT_EQ(Dialog->LabelBookPropertyStatus->Font.GetColor(), 0xFF0000);
  EXPECT_TRUE(Dialog->OKBtn->GetEnabled());
  EXPECT_EQ(Dialog->LabeledEditTitle->GetText(), "私事");
  Dialog->LabeledEditTitle->SetText("予定");
  EXPECT_EQ(Dialog->LabeledEditBookProperty->GetText(), "=?/?/? \"予定\"");
  EXPECT_TRUE(Dialog->GetBook()->Modified());
  // Title and header reach the file only with OK.
  EXPECT_EQ(Bytes("w.vld"), Meeting);
  EXPECT_FALSE(Run("キャンセル"));
  EXPECT_EQ(Bytes("w.vld"), Meeting);
  EXPECT_FALSE(Dialog->GetFileWritten());
  // Loading again drops the unsaved title, so the OK half starts from the file's own header.
  ASSERT_TRUE(Dialog->LoadBook("w.vld"));
  Dialog->LabeledEditTitle->SetText("予定");
  EXPECT_TRUE(Run("OK"));
  EXPECT_EQ(Bytes("w.vld"), "=?/?/? \"予定\"\r\n2024/1/5 \"会議\"\r\n2024/1/6 \"出張\"\r\n");
  EXPECT_TRUE(Dialog->GetFileWritten());
}

TEST_F(BookDialogTest, SelectingAnItemNeverRewritesTheFile) {
  Write("w.vld", "=?/?/? \"仕事\"\r\n2024/1/5   \"会議\"\r\n2024/1/6 \"出張\"\r\n");
  const std::string before = Bytes("w.vld");
  ASSERT_TRUE(Dialog->LoadBook("w.vld"));
  // Loading selects item 0, so 1, 0, 1 leaves it, returns and leaves again; item 1 is then the one
  // the memo edits below. The extra spaces in the first item's line would show up as a byte change
  // if a selection wrote the normal form back.
  for (int32_t i : {1, 0, 1}) {
    Dialog->ListBox->SetItemIndex(i);
    Dialog->ListBoxClick(nullptr);
  }
  EXPECT_EQ(Bytes("w.vld"), before);
  EXPECT_FALSE(fs::exists(Dir.Path() / "Backup" / "w.vld"));
  // Typing in the memo is an edit: the item takes the line and the book saves itself.
  Dialog->Memo->SetText("2024/1/7 \"出張\"");
  EXPECT_EQ(Lines()[1], "2024/1/7 \"出張\"");
  EXPECT_NE(Bytes("w.vld").find("2024/1/7 \"出張\""), std::string::npos);
  Dialog->Memo->SetText("2024/1/7 &dz(3) \"出張\"");
  EXPECT_EQ(Dialog->MemoLabelStatus->Font.GetColor(), 0x0000FF);
}

TEST_F(BookDialogTest, ItemCommandsReachTheFileAtOnce) {
  Write("w.vld", Meeting);
  ASSERT_TRUE(Dialog->LoadBook("w.vld"));
  // The copy goes right after the selected item 0 and takes the selection, so the edit that
  // follows works on the copy at 1.
  Dialog->MenuDuplicateClick(nullptr);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"2024/1/5 \"会議\"", "2024/1/5 \"会議 - コピー\"", "2024/1/6 \"出張\""}));
  EXPECT_EQ(Dialog->ListBox->GetItemIndex(), 1);
  EXPECT_NE(Bytes("w.vld").find("会議 - コピー"), std::string::npos);
  // Edit and add go through the item edit dialog.
  Fake.Edit = [](TScheduleItem* Item) { Item->SetCaption("打合せ"); };
  Dialog->MenuEditClick(nullptr);
  EXPECT_EQ(Fake.Mode, EditModeBookItem);
  EXPECT_EQ(Fake.Caption, "予定の編集");
  EXPECT_EQ(Lines()[1], "2024/1/5 \"打合せ\"");
  Fake.Edit = nullptr;
  Dialog->MenuAddClick(nullptr);
  EXPECT_EQ(Fake.Caption, "予定の追加");
  EXPECT_EQ(Lines().back(), "2024/3/3 \"新しい予定\"");
  EXPECT_EQ(Dialog->ListBox->GetItemIndex(), 3);
  // Refusing the editor must leave no half-added item: the count stays at the 4 reached by the
  // earlier add.
  Fake.Ok = false;
  Dialog->MenuAddClick(nullptr);
  EXPECT_EQ(Lines().size(), 4u);
  // Deleting the last item selects the new last one.
  auto box = AnswerBox("OK");
  Dialog->MenuDelClick(nullptr);
  EXPECT_EQ(box->Text, "\"新しい予定\" を削除します。よろしいですか？");
  EXPECT_EQ(Lines().size(), 3u);
  EXPECT_EQ(Dialog->ListBox->GetItemIndex(), 2);
  EXPECT_EQ(Bytes("w.vld"), "=?/?/? \"仕事\"\r\n2024/1/5 \"会議\"\r\n2024/1/5 \"打合せ\"\r\n2024/1/6 \"出張\"\r\n");
  // Cancel does not take back what the items did.
  EXPECT_FALSE(Run("キャンセル"));
  EXPECT_TRUE(Dialog->GetFileWritten());
  EXPECT_EQ(Bytes("w.vld"), "=?/?/? \"仕事\"\r\n2024/1/5 \"会議\"\r\n2024/1/5 \"打合せ\"\r\n2024/1/6 \"出張\"\r\n");
}

TEST_F(BookDialogTest, ThePropertyButtonEditsTheHeader) {
  Write("w.vld", Meeting);
  ASSERT_TRUE(Dialog->LoadBook("w.vld"));
  Fake.Edit = [](TScheduleItem* Item) { Item->SetCaption("家"); };
  // The editor is given the old title, "仕事", as its caption, and the title box follows the header
  // once the edit is done.
  Dialog->SpeedButtonPropertyClick(nullptr);
  EXPECT_EQ(Fake.Mode, EditModeBookHeader);
  EXPECT_EQ(Fake.Caption, "仕事");
  EXPECT_EQ(Dialog->LabeledEditTitle->GetText(), "家");
}

// The book list asks the main window to show a book; the window answers with the dialog.
TEST_F(BookDialogTest, TheOpenBookIsReadAgainWheneverTheDialogWroteItsFile) {
  Write("A.vld", Meeting);
  TOwned<TScheduleLists> books(New<TScheduleLists>());
  books->SetPath(Dir.SysPath() + "/");
  Write("B.vld", "=?/?/? \"B\"\r\n");
  // B is opened first, so A sits at position 1 of the open books but at row 0 of the list box.
  books->OpenFile("B", true, ".vld");
  books->OpenFile("A", true, ".vld");
  TControlHost host(300, 400);
  auto* frame = New<TScheduleBookFrame>(host.Window.get());
  frame->SetParent(host.Window.get());
  frame->SetBooks(books.get());
  frame->SetVisible(true);
  frame->RefreshList();
  int shown = 0;
  // Result tells the frame that the file was written. It is true here although the dialog is
  // cancelled, because the duplicate was saved at once.
  frame->OnOpenBook = [&](const std::string& FileName, bool& Result) {
    ++shown;
    Result = Dialog->EditBookFile(FileName);
  };
  frame->CheckListBox->SetItemIndex(0);  // A
  WhenModalShown([this](QWidget* Window) {
    Dialog->MenuDuplicateClick(nullptr);
    ClickButton(Window, "キャンセル");
  });
  frame->FileOpenClick(nullptr);
  ASSERT_EQ(books->Count(), 2);
  EXPECT_EQ(books->Lists(1)->FileTitle(), "A");  // back at its place
  ASSERT_EQ(books->Lists(1)->Count(), 3);
  // The view's copy now holds what the file holds, so its next change keeps the duplicate.
  books->Lists(1)->Delete(2);
  EXPECT_EQ(Bytes("A.vld"), "=?/?/? \"仕事\"\r\n2024/1/5 \"会議\"\r\n2024/1/5 \"会議 - コピー\"\r\n");
  EXPECT_EQ(frame->CheckListBox->GetItemIndex(), 0);
  EXPECT_EQ(shown, 1);
  // A book that cannot be loaded opens no dialog (a shown one would wait here for ever).
  EXPECT_FALSE(Dialog->EditBookFile("missing.vld"));
  EXPECT_EQ(Dialog->GetFileName(), "A.vld");
}

TEST_F(BookDialogTest, TheBarBetweenTheListAndTheLineMovesTheirBorder) {
  TSplitter* bar = Dialog->SplitterVertical;
  ASSERT_EQ(bar->Neighbour(), Dialog->ListBox);
  EXPECT_EQ(Dialog->ListBox->GetWidth(), 177);
  // The drag runs from x 1 to x 41, so the border moves 40 pixels: 177 + 40 = 217. The memo gives
  // up that width, its right edge staying at the panel's.
  bar->MouseDown(mbLeft, {}, 1, 5);
  bar->MouseMove({}, 41, 5);
  bar->MouseUp(mbLeft, {}, 41, 5);
  EXPECT_EQ(Dialog->ListBox->GetWidth(), 217);
  EXPECT_EQ(bar->GetLeft(), 217);
  EXPECT_EQ(Dialog->Memo->GetLeft(), 217 + bar->GetWidth());
  EXPECT_EQ(Dialog->Memo->GetLeft() + Dialog->Memo->GetWidth(), Dialog->PanelItems->GetClientWidth());
  EXPECT_EQ(Dialog->Memo->GetHeight(), Dialog->ListBox->GetHeight());
}
