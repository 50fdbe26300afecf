#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/EditListInfos.h"
#include "editor/tests/UndoView.h"

namespace {

using TEvents = std::vector<std::string>;

// A view that keeps its caret, offset and selection ends in the document it leaves and takes
// over those of the document it enters, laid out, as the editor view does.
class TDocumentView : public TUndoViewStandIn {
public:
  explicit TDocumentView(TEditListInfoList* List) : FList(List) {
    List->SetView(this);
    List->OnItemIndexChanging = [this](TObject*) { Leave(); };
    List->OnItemIndexChange = [this](TObject*) { Enter(); };
  }
  void Enter() {
    TEditListInfo* doc = FList->GetCurrent();
    FLines = doc->FLines.get();
    FUndo = doc->FUndo.get();
    FLines->Reformat();
    FCaret = doc->FCaret;
    FOffset = doc->FOffset;
    FSelectAnchor = doc->FSelectAnchor;
    FSelectEnd = doc->FSelectEnd;
  }
  void Leave() {
    TEditListInfo* doc = FList->GetCurrent();
    doc->FCaret = FCaret;
    doc->FOffset = FOffset;
    doc->FSelectAnchor = FSelectAnchor;
    doc->FSelectEnd = FSelectEnd;
  }

private:
  TEditListInfoList* FList;
};

class DocumentListTest : public ::testing::Test {
protected:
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

TEST_F(DocumentListTest, TextWithLineBreaksAddsOneDocumentPerLine) {
  TEditListInfo* last = D->AddDocument("a\r\nb\r\nc");
  EXPECT_EQ(D->GetCount(), 3);
  EXPECT_EQ(D->GetCurrent(), last);
  EXPECT_EQ(last->FLines->GetTextStr(), "");
}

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

TEST_F(DocumentListTest, EveryDocumentKeepsItsOwnUndoAndCaret) {
  TOwned<TDocumentView> view(New<TDocumentView>(D.get()));
  TEditListInfo* first = D->AddDocument("");
  view->Enter();
  view->Insert("abc");
  TEditListInfo* second = D->AddDocument("");
  EXPECT_EQ(second->FUndo->UndoOwner(), view.get());
  EXPECT_EQ(view->FCaret, (TPoint{1, 0}));
  view->Insert("xy");
  view->MoveCaret({2, 0});

  D->SetItemIndex(0);
  EXPECT_EQ(view->FCaret, (TPoint{4, 0}));
  first->FUndo->Undo();
  EXPECT_EQ(first->FLines->GetTextStr(), "");
  EXPECT_EQ(second->FLines->GetTextStr(), "xy");
  EXPECT_EQ(second->FUndo->Tasks().size(), 2u);

  D->SetItemIndex(1);
  EXPECT_EQ(view->FCaret, (TPoint{2, 0}));
  second->FUndo->DoUndo(2);
  EXPECT_EQ(second->FLines->GetTextStr(), "");
  EXPECT_EQ(view->FCaret, (TPoint{1, 0}));
}
