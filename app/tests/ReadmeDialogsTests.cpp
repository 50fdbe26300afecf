/*
 * Checks how the readme dialog loads a text file: whole, with the caret at a heading, or cut down
 * to one section. The fixture writes a long file with three headings and a short one with none,
 * and the tests read the result back from the dialog's own editor. ShowFile is modal, so what
 * closes the window is registered before the call.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "app/tests/AppFixture.h"
#include "editor/EditLists.h"
#include "app/dialogs/ReadmeDialogs.h"

namespace {

class ReadmeDialogTest : public AppFixture {
protected:
  ReadmeDialogTest() {
    std::string text = "Velmora\r\n\r\n■ はじめに\r\n";
    for (int i = 0; i < 60; ++i) text += "説明の行 " + std::to_string(i) + "\r\n";
    text += "■ 改変履歴\r\n2026 初版\r\n\r\n■ 連絡先\r\nおしまい\r\n";
    WriteFileBytes(FConfig.Path() / "Readme.txt", text);
    WriteFileBytes(FConfig.Path() / "Plain.txt", "one\r\ntwo\r\n");
  }
  std::vector<std::string> Paragraphs() const {
    TEditList* lines = GetReadmeDialog()->GetEditor()->GetView()->GetLines();
    std::vector<std::string> result;
    for (int32_t i = 0; i < lines->GetCount(); ++i) result.push_back(lines->Get(i));
    return result;
  }
  TEditorView* View() const { return GetReadmeDialog()->GetEditor()->GetView(); }
};

TEST_F(ReadmeDialogTest, NewsOpenAtTheChangeHistoryWithoutAHighlight) {
  TReadmeDialog* d = GetReadmeDialog();
  std::string caption;
  WhenModalShown([&](QWidget* Window) {
    caption = d->GetCaption();
    EXPECT_TRUE(ClickButton(Window, "閉じる"));
  });
  EXPECT_TRUE(d->ShowFile("最新情報", FConfig.File("Readme.txt"), false, "■ 改変履歴"));
  EXPECT_EQ(caption, "最新情報");
  TPoint t;
  View()->GetLines()->DisplayToText(View()->GetCaret(), t);
  // Paragraphs count from 0: three lines up to and including the first heading, then 60 filler
  // lines at 3 to 62, so the wanted heading is number 63.
  EXPECT_EQ(t.Y, 63);
  EXPECT_EQ(View()->GetFindText(), "");
  EXPECT_NE(View()->GetOffset().Y, 0);
  EXPECT_TRUE(d->GetEditor()->GetReadOnly());
  EXPECT_EQ(d->GetEditor()->GetStyleIndex(), 27);

  // The dialog still stands scrolled down at the heading, so a file without that heading has to
  // bring caret and view back to the top.
  d->LoadFile(FConfig.File("Plain.txt"), false, "■ 改変履歴");
  EXPECT_EQ(Paragraphs(), (std::vector<std::string>{"one", "two", ""}));
  EXPECT_EQ(View()->GetCaret(), (TPoint{1, 0}));
  EXPECT_EQ(View()->GetOffset().Y, 0);
}

TEST_F(ReadmeDialogTest, SectionOnlyKeepsTheWholeSectionAndNothingElse) {
  TReadmeDialog* d = GetReadmeDialog();
  d->LoadFile(FConfig.File("Readme.txt"), true, "■ 改変履歴");
  EXPECT_EQ(Paragraphs(), (std::vector<std::string>{"■ 改変履歴", "2026 初版", ""}));
  d->LoadFile(FConfig.File("Readme.txt"), true, "■ 連絡先");
  EXPECT_EQ(Paragraphs(), (std::vector<std::string>{"■ 連絡先", "おしまい", ""}));
  // An empty heading keeps the whole file, even with the section flag set.
  d->LoadFile(FConfig.File("Plain.txt"), true, "");
  EXPECT_EQ(Paragraphs(), (std::vector<std::string>{"one", "two", ""}));
}

TEST_F(ReadmeDialogTest, AMissingFileStillShowsTheDialogWithoutTheEarlierText) {
  TReadmeDialog* d = GetReadmeDialog();
  // Loaded first so that text left behind by a failed load would show up in the last check.
  d->LoadFile(FConfig.File("Plain.txt"), false, "");
  bool shown = false;
  WhenModalShown([&](QWidget* Window) {
    shown = true;
    Window->close();
  });
  EXPECT_FALSE(d->ShowFile("プラグインのヘルプ", FConfig.File("Missing.txt"), true, ""));
  EXPECT_TRUE(shown);
  std::string text;
  d->GetEditor()->GetText(text);
  EXPECT_EQ(text, "");
}

}  // namespace
