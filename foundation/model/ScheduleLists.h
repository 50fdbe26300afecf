// Schedule books: one book file of schedule items whose header line gives the book its title and
// the defaults of its items, and the open books of the data folder with the trash book.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/model/FileDataLists.h"
#include "foundation/model/ScheduleItems.h"

// The header of a book that has none of its own: the open date and the title "スケジュール".
inline constexpr char DefaultScheduleHeader[] = "=?/?/? スケジュール";
// The file name and the title of the trash book.
inline constexpr char TrashFileName[] = "ゴミ箱.vld";
inline constexpr char TrashTitle[] = "ゴミ箱";

// One book file. Items take the book defaults when they join the book or are read, and lose them
// again in the lines written. The book saves itself after every change.
class TScheduleList : public TFileDataList, public TScheduleBookLink {
public:
  explicit TScheduleList(TDataItemClass DataItemClass);
  TScheduleList();

  // The header item: its caption is the title, its other values the defaults of the items.
  TScheduleItem* FileProperty() const { return FFileProperty.get(); }
  // Null outside the list. Inline, and straight from the list: an analysis takes every item of a
  // large book.
  TScheduleItem* GetItem(int32_t Index) const { return ItemAs<TScheduleItem>(TDataList::GetItem(Index)); }
  TScheduleItem* Items(int32_t Index) const { return GetItem(Index); }
  TScheduleItem* Add(const std::string& S) override;
  TDataItem* AddText(const std::string& S, int32_t LineIndex) override;
  // The line of the item as the file holds it: without the values the header gives.
  std::string GetItemText(int32_t Index) override;
  std::string GetHeader() override;
  void SetHeader(const std::string& S) override;
  std::string GetTitle() override;
  void SetTitle(const std::string& S) override;
  // Every item takes, or loses, the defaults of the header.
  void MergeAll();
  void DisMergeAll();
  // The number of items whose line could not be read.
  int32_t ErrorCount() const;
  // The lines (counted from 1, the header line too) that the last read had to change, at most
  // Most of them, and how many there are in all.
  std::vector<int32_t> ReadChangedLineNumbers(size_t Most, int32_t& All) const;

  std::string ScheduleBookPath() override { return Path(); }
  TScheduleItem* ScheduleBookProperty() override { return FFileProperty.get(); }

protected:
  void ItemAdded(TDataItem* Item) override;
  // A book that reads lines for this one: its items take this book's defaults.
  TOwned<TFileDataList> NewLineReader() override;
  bool ReadChangedLines() const override;
  std::string ItemLine(TDataItem* Item) override;
  bool TakesAsHeader(const std::string& Line) const override;
  // The items give back the old header's defaults and take the new one's.
  void TakeHeader(const std::string& Header) override;
  bool ItemReadChanged(TDataItem* Item) const override;
  // The texts in quotes (caption, memo and the rest).
  std::string_view LikenessKey(std::string_view Line) const override;
  RDatesDiffer DatesDiffer(const std::string& A, const std::string& B) override;
  std::string WithDatesOf(const std::string& Line, const std::string& Dated) override;
  std::string DaysOfLine(const std::string& Line) override;
  // The trash book's file in the folder, as another program may have written it.
  bool TrashHolds(const std::string& Line) override;

private:
  // Reads Header into the header item, made first when there is none.
  void ReadHeader(const std::string& Header);
  // The number of the file line of the first item (from 1): 2 after a header line.
  int32_t FirstItemLine() const;

  TOwned<TScheduleItem> FFileProperty;
  TOwned<TScheduleItem> FItemForSave;
  TOwned<TScheduleItem> FItemForRead;
  // The book whose lines this one reads, whose header gives the defaults; null for a book itself.
  TScheduleList* FReadsFor = nullptr;
  // Reading the header line read last changed what it says.
  bool FHeaderChanged = false;
  // The header has dates other than the open "?/?/?": the items read take them into their own.
  bool FHeaderDates = false;
  // The line Item is written as, the header's defaults left out.
  std::string SavedText(TScheduleItem* Item, TScheduleItem* Header);
  // The line Item writes reads back as the same item, with nothing dropped.
  bool ReadsBackAlike(TScheduleItem* Item);
  // Taking the dates of Header changes the dates Item's line writes: the header's dates fill open
  // fields or add sets, which stay in the item's own line (an end, offset or step equal to the
  // header's goes again when written).
  bool TakesHeaderDates(TScheduleItem* Item, TScheduleItem* Header);
};

// The open books of the data folder and its trash book. Books opened here record undo steps.
class TScheduleLists : public TFileDataListList {
public:
  TScheduleLists();
  void BeforeDestruction() override;

  TScheduleList* Add();
  TScheduleList* GetList(int32_t Index) const;
  TScheduleList* Lists(int32_t Index) const { return GetList(Index); }
  // The item at running number Index across all books.
  TScheduleItem* GetItem(int32_t Index) const;
  TScheduleItem* Items(int32_t Index) const { return GetItem(Index); }
  // The unreadable lines of all books.
  int32_t ErrorCount() const;
  // Whether Item is an item of an open book; compares pointers only, so a freed item may be asked.
  bool HoldsItem(const TScheduleItem* Item) const;

  std::string IconPath() const { return Path() + "Icon/"; }
  std::string ImagePath() const { return Path() + "Image/"; }
  std::string SoundPath() const { return Path() + "Sound/"; }
  std::string StylePath() const { return Path() + "Style/"; }

  // Moves Item from its book into the trash book, which is opened, or made, on first use; an item
  // of the trash book itself is deleted from it.
  void MoveToTrash(TScheduleItem* Item);
  // The trash book kept beside the open books; null before the first move.
  TScheduleList* TrashList() const { return FTrashList.get(); }
  // Reads again every open book, and the trash book kept beside them, that another program
  // rewrote while it held no change of this program's; the file names of those read again.
  std::vector<std::string> ReloadChangedBooks();

  // The file of the book the item last copied came from, for every style that pastes it.
  const std::string& ClipboardBook() const { return FClipboardBook; }
  void SetClipboardBook(const std::string& FileName) { FClipboardBook = FileName; }

private:
  // The trash book among the open books, else the one kept beside them (opened or made here).
  TScheduleList* Trash();

  TOwned<TScheduleList> FTrashList;
  std::string FClipboardBook;
};
