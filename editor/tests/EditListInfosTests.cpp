/*
 * Pins down how a list of open documents behaves: which notifications a switch raises and in what
 * order, how new buffers inherit the list's settings, and what clearing a document resets. The
 * fixture records each notification with its sender, so whole sequences can be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/EditListInfos.h"

namespace {

using TEvents = std::vector<std::string>;

class DocumentListTest : public ::testing::Test {
protected:
  // Tells a null sender from the list itself, because both occur in one sequence.
  void Log(const char* Name, TObject* Sender) {
    FEvents.push_back(std::string(Name) + (Sender == nullptr ? "(null)" : Sender == D.get() ? "(list)" : "(other)"));
  }
  void Watch() {
    D->OnItemIndexChanging = [this](TObject* s) { Log("Changing", s); };
    D->OnItemIndexChange = [this](TObject* s) { Log("Change", s); };
    D->OnReset = [this](TObject* s) { Log("Reset", s); };
    D->OnFileNameChange = [this](TObject* s) { Log("FileName", s); };
  }

  TOwned<TEditListInfoList> D{New<TEditListInfoList>()};
  TEvents FEvents;
};

}  // namespace

// The first document raises nothing; the second raises all four events, the file-name one with a
// null sender. Selecting the current index again is silent.
TEST_F(DocumentListTest, AddingSwitchesWithNotificationsInOrder) {
  Watch();
  TEditListInfo* first = D->AddDocument("");
  EXPECT_TRUE(FEvents.empty());
  EXPECT_EQ(D->GetCurrent(), first);

  TEditListInfo* second = D->AddDocument("");
  EXPECT_EQ(FEvents, (TEvents{"Changing(list)", "Change(list)", "Reset(list)", "FileName(null)"}));
  EXPECT_EQ(D->GetCurrent(), second);
  EXPECT_EQ(D->GetItemIndex(), 1);

  FEvents.clear();
  D->SetItemIndex(1);
  EXPECT_TRUE(FEvents.empty());
  EXPECT_EQ(D->GetItem(2), nullptr);
  EXPECT_EQ(D->GetItem(-1), nullptr);
}

// The lines only determine how many documents are added; the last one's text stays empty.
TEST_F(DocumentListTest, TextWithLineBreaksAddsOneDocumentPerLine) {
  TEditListInfo* last = D->AddDocument("a\r\nb\r\nc");
  EXPECT_EQ(D->GetCount(), 3);
  EXPECT_EQ(D->GetCurrent(), last);
  EXPECT_EQ(last->FLines->GetTextStr(), "");
}

// The settings are made before AddDocument, which passes them on. The modified event names the
// buffer as sender, and Finded needs the full name including its extension.
TEST_F(DocumentListTest, BuffersTakeTheListsSettingsAndHandlers) {
  TObject* modifiedSender = nullptr;
  D->OnModified = [&](TObject* s) { modifiedSender = s; };
  D->FBackupMode = 2;
  D->FBackupFolder = "/tmp/backup";
  TEditListInfo* doc = D->AddDocument("");
  EXPECT_EQ(doc->FLines->FBackupMode, 2);
  EXPECT_EQ(doc->FLines->FBackupFolder, "/tmp/backup");
  doc->FLines->SetModified(true);
  EXPECT_EQ(modifiedSender, doc->FLines.get());

  doc->FLines->SetFileName("/tmp/メモ.txt");
  EXPECT_TRUE(doc->Finded(std::string("/tmp/メモ.txt")));
  EXPECT_FALSE(doc->Finded(std::string("/tmp/メモ")));
}

// Columns count from 1 and lines from 0, so the start of the text is {1, 0}.
TEST_F(DocumentListTest, ClearGivesAnEmptyNewDocumentButKeepsTheSelectionEnds) {
  TEditListInfo* doc = D->AddDocument("");
  doc->FLines->SetTextStr("abc\r\ndef");
  doc->FLines->SetFileName("/tmp/a.txt");
  doc->FCaret = {3, 1};
  doc->FOffset = {0, 20};
  doc->SetBookmarks({{1, 0}, {2, 1}});
  doc->FSelectAnchor = {1, 1};
  doc->FSelectEnd = {3, 1};
  doc->Clear();
  EXPECT_EQ(doc->FLines->Strings(), std::vector<std::string>{""});
  EXPECT_EQ(doc->FLines->GetFileName(), NewDocumentName);
  EXPECT_EQ(doc->FCaret, (TPoint{1, 0}));
  EXPECT_EQ(doc->FOffset, (TPoint{0, 0}));
  EXPECT_TRUE(doc->FBookmarks.empty());
  EXPECT_EQ(doc->FSelectAnchor, (TPoint{1, 1}));
  EXPECT_EQ(doc->FSelectEnd, (TPoint{3, 1}));
}
