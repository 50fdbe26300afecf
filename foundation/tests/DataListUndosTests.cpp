#include <gtest/gtest.h>

#include "foundation/model/DataListUndos.h"
#include "foundation/tests/ValueItems.h"

namespace {

// A list that records its changes the way the books do: adds and deletes outside its own
// batches, edits only while idle, and no steps for the items it frees when it is destroyed.
class TBook : public TDataList {
public:
  TBook() : TDataList(TDataItemClass::Of<TValueItem>()) {
    Events().OnChange = [this](TObject*) { ++Changes; };
  }
  void BeforeDestruction() override {
    TUndoListDestruction destruction(this);
    TDataList::BeforeDestruction();
  }
  void ItemChanging(TDataItem* Item) override {
    if (RecordsEdits()) UndoItemEditing(Item);
    TDataList::ItemChanging(Item);
  }
  void ItemChanged(TDataItem* Item) override {
    if (RecordsEdits()) UndoItemEdited(Item);
    TDataList::ItemChanged(Item);
  }
  TValueItem* Item(int32_t Index) { return static_cast<TValueItem*>(GetItem(Index)); }
  TValueItem* Last() { return Item(GetCount() - 1); }
  int Changes = 0;

protected:
  void ItemAdded(TDataItem* Item) override {
    if (!GetSeting()) UndoItemAdded(Item);
  }
  void ItemRemoved(TDataItem* Item) override {
    if (!GetSeting()) UndoItemDeleted(Item);
  }

private:
  bool RecordsEdits() const { return !GetSeting() && Status() == dlNone; }
};

std::string LastCaption() { return DataListUndo->Tasks().back()->UndoCaption(); }

class DataListUndoTest : public testing::Test {
protected:
  void SetUp() override {
    DataListUndo->Clear();
    DataListUndo->SetDontAddUndo(false);
  }
  // Changes made here record no steps.
  template <class F>
  void Unrecorded(F f) {
    DataListUndo->SetDontAddUndo(true);
    f();
    DataListUndo->SetDontAddUndo(false);
  }
  TOwned<TBook> Book = MakeOwned<TBook>();
};

}  // namespace

TEST_F(DataListUndoTest, AddRoundTripBringsTheSameObjectBack) {
  TDataItem* a = Book->Add("a");
  ASSERT_EQ(DataListUndo->Tasks().size(), 1u);
  EXPECT_NE(dynamic_cast<TTaskAdd*>(DataListUndo->LastTask()), nullptr);
  EXPECT_EQ(LastCaption(), "追加 [<a>]");

  Book->Changes = 0;
  DataListUndo->Undo();
  EXPECT_EQ(Book->Count(), 0);
  EXPECT_EQ(a->DataList(), UndoHoldList);
  EXPECT_EQ(Book->Changes, 1);  // the book hears of it as of any change
  EXPECT_EQ(LastCaption(), "");  // the book no longer holds the item

  DataListUndo->Redo();
  EXPECT_EQ(Book->Last(), a);
  EXPECT_EQ(UndoHoldList->FindID(a->ID()), nullptr);
  EXPECT_EQ(DataListUndo->Tasks().size(), 1u);
}

TEST_F(DataListUndoTest, DeleteRoundTripRestoresACopyWithTheSameId) {
  Unrecorded([&] { Book->Add("a\r\nb"); });
  const int32_t id = Book->Item(0)->ID();
  Book->Item(0)->SetValue("a2");
  Book->Delete(0);
  auto* del = dynamic_cast<TTaskDel*>(DataListUndo->LastTask());
  ASSERT_NE(del, nullptr);
  EXPECT_EQ(LastCaption(), "削除 [<a2>]");

  DataListUndo->Undo();
  ASSERT_EQ(Book->Count(), 2);
  EXPECT_EQ(Book->Last()->ID(), id);  // at the end, carrying the deleted item's ID
  EXPECT_EQ(Book->Last()->GetText(), "a2");
  EXPECT_EQ(del->Item(), nullptr);
  EXPECT_EQ(LastCaption(), "削除 [<a2>]");

  // The edit recorded before the deletion finds the copy by its ID.
  DataListUndo->Undo();
  EXPECT_EQ(Book->Last()->GetText(), "a");
  DataListUndo->DoRedo(2);
  EXPECT_EQ(Book->Count(), 1);
  ASSERT_NE(del->Item(), nullptr);
  EXPECT_EQ(del->Item()->ID(), id);
  EXPECT_EQ(del->Item()->DataList(), nullptr);
  EXPECT_EQ(LastCaption(), "削除 [<a2>]");
  DataListUndo->Clear();  // the held copy goes with the step
}

TEST_F(DataListUndoTest, EditRoundTripKeepsTheObject) {
  Unrecorded([&] { Book->Add("a"); });
  TValueItem* item = Book->Item(0);
  item->SetValue("b");
  ASSERT_NE(dynamic_cast<TTaskEdit*>(DataListUndo->LastTask()), nullptr);
  EXPECT_EQ(LastCaption(), "修正 [<b>]");
  EXPECT_EQ(UndoOldItem, nullptr);

  Book->Changes = 0;
  DataListUndo->Undo();
  EXPECT_EQ(item->GetText(), "a");
  EXPECT_EQ(Book->Changes, 1);
  EXPECT_EQ(DataListUndo->Tasks().size(), 1u);
  DataListUndo->Redo();
  EXPECT_EQ(item->GetText(), "b");
  EXPECT_EQ(Book->Item(0), item);
}

TEST_F(DataListUndoTest, StepWhoseItemIsGoneDoesNothing) {
  Unrecorded([&] { Book->Add("a\r\nb"); });
  Book->Item(0)->SetValue("c");
  Unrecorded([&] { Book->Delete(0); });
  EXPECT_EQ(LastCaption(), "");
  DataListUndo->Undo();
  DataListUndo->Redo();
  ASSERT_EQ(Book->Count(), 1);
  EXPECT_EQ(Book->Item(0)->GetText(), "b");
}

TEST_F(DataListUndoTest, DisabledRecordingBuildsNothing) {
  Unrecorded([&] {
    Book->Add("a");
    Book->Item(0)->SetValue("b");
    EXPECT_EQ(UndoOldItem, nullptr);
    Book->Delete(0);
  });
  EXPECT_TRUE(DataListUndo->Tasks().empty());
}

// The adds of one action are one step: an add while UndoAddContinued is set joins the last add
// step of the same list; in another list, or after an undo, it starts a step of its own.
TEST_F(DataListUndoTest, ContinuedAddsJoinTheLastAddOfTheList) {
  TOwned<TBook> other = MakeOwned<TBook>();
  Book->Add("a");
  UndoAddContinued = true;
  Book->Add("b");
  EXPECT_FALSE(UndoAddContinued);
  UndoAddContinued = true;
  Book->Add("c");
  ASSERT_EQ(DataListUndo->Tasks().size(), 1u);
  EXPECT_EQ(LastCaption(), "追加 [3件]");
  UndoAddContinued = true;
  other->Add("x");
  EXPECT_EQ(DataListUndo->Tasks().size(), 2u);

  DataListUndo->DoUndo(2);
  EXPECT_EQ(Book->Count(), 0);
  EXPECT_EQ(other->Count(), 0);
  DataListUndo->DoRedo(1);
  ASSERT_EQ(Book->Count(), 3);
  EXPECT_EQ(Book->Item(2)->GetText(), "c");
  // After an undo the last step is not there to join.
  DataListUndo->Undo();
  UndoAddContinued = true;
  Book->Add("d");
  EXPECT_EQ(LastCaption(), "追加 [<d>]");
}

TEST_F(DataListUndoTest, MovingBetweenListsIsTwoSteps) {
  TOwned<TBook> other = MakeOwned<TBook>();
  Unrecorded([&] { Book->Add("a"); });
  TValueItem* item = Book->Item(0);
  other->AddItem(item);
  ASSERT_EQ(DataListUndo->Tasks().size(), 2u);
  EXPECT_EQ(DataListUndo->Tasks()[0]->UndoCaption(), "削除 [<a>]");
  EXPECT_EQ(DataListUndo->Tasks()[1]->UndoCaption(), "追加 [<a>]");

  DataListUndo->DoUndo(2);
  EXPECT_EQ(other->Count(), 0);
  ASSERT_EQ(Book->Count(), 1);
  EXPECT_EQ(Book->Item(0)->ID(), item->ID());
  DataListUndo->DoRedo(2);
  EXPECT_EQ(Book->Count(), 0);
  EXPECT_EQ(other->Item(0), item);
}

TEST_F(DataListUndoTest, DestroyedListLeavesRecordingAsItWas) {
  for (bool disabled : {false, true}) {
    SCOPED_TRACE(disabled);
    TBook* book = New<TBook>();
    book->Add("a");
    DataListUndo->SetDontAddUndo(disabled);
    book->Free();
    EXPECT_EQ(DataListUndo->DontAddUndoFlag(), disabled);
    EXPECT_TRUE(DataListUndo->Tasks().empty());  // the freed items recorded no deletions
  }
  DataListUndo->SetDontAddUndo(false);
  Unrecorded([&] { Book->Add("a"); });
  Book->Item(0)->SetValue("b");
  EXPECT_TRUE(DataListUndo->CanUndo());
}

TEST_F(DataListUndoTest, StepsOfADestroyedListLeaveTheHistory) {
  TBook* gone = New<TBook>();
  TDataItem* x = gone->Add("x");
  Book->Add("y");
  static_cast<TValueItem*>(x)->SetValue("x2");
  gone->Add("z");
  gone->Delete(0);
  gone->Add("w");
  DataListUndo->Undo();  // w waits in the hold list
  DataListUndo->Undo();  // the copy of x is back in the list
  DataListUndo->Undo();  // z waits in the hold list
  const int32_t held = UndoHoldList->Count();
  gone->Free();

  ASSERT_EQ(DataListUndo->Tasks().size(), 1u);
  EXPECT_EQ(UndoHoldList->Count(), held - 2);
  EXPECT_TRUE(DataListUndo->CanUndo());
  EXPECT_FALSE(DataListUndo->CanRedo());
  DataListUndo->DoUndo(5);
  EXPECT_EQ(Book->Count(), 0);
  DataListUndo->DoRedo(5);
  ASSERT_EQ(Book->Count(), 1);
  EXPECT_EQ(Book->Item(0)->GetText(), "y");
}
