// Schedule items: one dated entry of a schedule book with its texts, dates, times, conditions,
// advance notices, rank, to-do state, icon, attachments and display attributes, and its one-line
// text form in the book file. A book's header line is an item too; its values are the defaults
// of the book's items.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/system/BlockStores.h"
#include "foundation/model/DateParts.h"
#include "foundation/model/DateSetLists.h"
#include "foundation/model/FileDataLists.h"
#include "platform/painting/Graphics.h"
#include "foundation/model/TimeSetLists.h"
#include "foundation/model/ViewInfos.h"

class TScheduleItem;

// What an item needs of the book that holds it: the book's folder and its header item. A schedule
// book implements it; an item in any other list has neither.
class TScheduleBookLink {
public:
  virtual ~TScheduleBookLink() = default;
  // The book's folder, ending with the path delimiter.
  virtual std::string ScheduleBookPath() = 0;
  // The header item with the book defaults; null when the book has none.
  virtual TScheduleItem* ScheduleBookProperty() = 0;
};

// How a dragged item's date changes.
enum TDragCommand { dcMove = 0, dcCopy = 1, dcDelete = 2 };

// Value numbers of the item's values, as passed to Changing and Changed.
enum TScheduleValueNo : int32_t {
  svCaption = 0,
  svMemo = 1,
  svComment = 2,
  svDate = 3,
  svTime = 4,
  svCond = 5,
  svDisp = 6,
  svIcon = 7,
  svRank = 8,
  svTodo = 9,
  svPHoliday = 10,
  svViewInfo = 11,
  svIconFileName = 13,
  svOption = 14,
  svOptionDeath = 15,
  svNumStr = 16,
  svAttach = 17,
  svSaveFileName = 18,
  svInputDialog = 20,
};

// The tag characters of the commands of a book line, numbered from 1. The last one marks a line
// whose texts and command values are written in the escaped form.
inline constexpr char ScheduleCommandTags[] = "!&dfckixoqusane";
inline constexpr int32_t EscapedLineTag = 15;

class TScheduleItem : public TFileDataItem, public TMadeInClassStore<TScheduleItem> {
  struct RRareObjects;

public:
  explicit TScheduleItem(TDataList* DataList = nullptr);

  std::string GetDisplayName() override;
  void Changing(int32_t ValueNo) override;
  void Changed(int32_t ValueNo) override;
  // The book line.
  std::string GetText() override;
  // 0 start date, 1 end date, 2 start time, 3 end time, 4 caption, 5 memo.
  std::string GetFieldText(int32_t FieldNo) override;
  void SetFieldText(int32_t FieldNo, const std::string& S) override;
  bool Equals(TDataItem* Value) override;
  void Clear() override;

  // Reading errors: the message, with Caption holding the whole line as read.
  const std::string& ErrorMessage() const { return Rare().ErrorMessage; }
  bool GetIsError() const { return FRare && !FRare->ErrorMessage.empty(); }
  bool IsError() const { return GetIsError(); }
  // The times are written after the quoted texts.
  bool IsTimeTailOfData() const { return FIsTimeTailOfData; }
  void SetIsTimeTailOfData(bool Value) { FIsTimeTailOfData = Value; }
  // The item is a book header: its values are the book defaults.
  bool IsFileProperty() const { return FIsFileProperty; }
  void SetIsFileProperty(bool Value) { FIsFileProperty = Value; }
  // The item stands for an empty line of its book: it takes no book defaults while it holds
  // nothing, so that it is written back as the empty line it was.
  bool IsEmptyLine() const { return FIsEmptyLine; }
  void MakeEmptyLine();
  // Reading the line changed what it says: something of it was dropped (an unknown command, a
  // modifier or a command that a later one replaced, bytes around the texts), a quote does not
  // close, or the line it writes reads as another item. Set by the reader for what it dropped and
  // by the book for the rest; not stored and not copied. A line that cannot be read is kept as it
  // was and is no such line.
  bool ReadChanged() const { return FReadChanged; }
  void SetReadChanged(bool Value) { FReadChanged = Value; }

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  const std::string& Memo() const { return FMemo; }
  void SetMemo(const std::string& Value);
  const std::string& Comment() const { return Rare().Comment; }
  void SetComment(const std::string& Value);
  const std::string& Option() const { return Rare().Option; }
  void SetOption(const std::string& Value);
  const std::string& OptionDeath() const { return Rare().OptionDeath; }
  void SetOptionDeath(const std::string& Value);
  const std::string& NumStr() const { return Rare().NumStr; }
  void SetNumStr(const std::string& Value);
  const std::string& SaveFileName() const { return Rare().SaveFileName; }
  void SetSaveFileName(const std::string& Value);
  const std::string& InputCaption() const { return Rare().InputCaption; }
  const std::string& InputDialog() const { return Rare().InputDialog; }
  void SetInputDialog(const std::string& Value);
  const std::string& IconFileName() const { return Rare().IconFileName; }
  void SetIconFileName(const std::string& Value);

  // Never null.
  TDateSetList* Date() const { return FDate.get(); }
  void SetDate(TDateSetList* List);
  // Null members mean the item has none; the setters copy, null frees the own object.
  TTimeSetList* Time() const { return FTime.get(); }
  void SetTime(TTimeSetList* List);
  TDateSetListList* Cond() const { return RareObject(&RRareObjects::Cond); }
  void SetCond(const TDateSetListList* Value);
  TDateSetList* Disp() const { return RareObject(&RRareObjects::Disp); }
  void SetDisp(TDateSetList* List);
  TTimeSetList* DispTime() const { return RareObject(&RRareObjects::DispTime); }
  void SetDispTime(TTimeSetList* List);
  TViewInfo* ViewInfo() const { return RareObject(&RRareObjects::ViewInfo); }
  void SetViewInfo(TViewInfo* Value);
  TStrings* Attach() const { return AttachList(); }
  void SetAttach(const TStrings* Value);
  // The copy rule of a checked to-do; no change notification.
  TDateParts* CheckMakeDate() const { return RareObject(&RRareObjects::CheckMakeDate); }
  void SetCheckMakeDate(const TDateParts* Value);

  TColor BlockColor() const { return FBlockColor; }
  const RDate& CheckDate() const { return FCheckDate; }
  void SetCheckDate(const RDate& Value);
  bool GetChecked() const { return !(FCheckDate == NoDate); }
  void SetChecked(bool Value);
  bool Todo() const { return FTodo; }
  void SetTodo(bool Value);
  bool PHoliday() const { return FPHoliday; }
  void SetPHoliday(bool Value);
  // 0..4 for A..E; 1 (B) is the default.
  int32_t Rank() const { return FRank; }
  void SetRank(int32_t Value);
  bool Editing() const { return FEditing; }
  void SetEditing(bool Value) { FEditing = Value; }
  // Where the item is believed to stand in its book, kept for the order of its pieces in a day;
  // whoever reads it checks it first, so a wrong belief only costs a search. -1 none.
  int32_t& PositionHint() const { return FPositionHint; }

  RTime GetMainTime() const;
  void SetMainTime(const RTime& Time);

  // The icon, loaded from the icon folder when there is none yet; null when none could be loaded.
  TBitmap* GetIcon();
  void SetIcon(TBitmap* Bitmap);
  void LoadIcon();
  // The folder of the item's book, ending with the path delimiter; empty without one.
  std::string BookPath() const;
  // The item's book folder + "Icon/"; empty without a book folder.
  std::string IconPath();
  // The title of the item's book; empty without one.
  std::string FileTitle();
  // The display text of attachment Index: an address as it is, a file by its name.
  std::string AttachName(int32_t Index);

  TTimeSetList* CreateTime();
  TDateSetListList* CreateCond();
  TDateSetList* CreateDisp();
  TTimeSetList* CreateDispTime();
  TStrings* CreateAttach();
  TViewInfo* CreateViewInfo();

  // Takes the book defaults of Value for every value the item lacks.
  void Merge(TScheduleItem* Value);
  // Drops every value that equals the book default of Value.
  void DisMerge(TScheduleItem* Value);
  void MergeProperty();
  void DisMergeProperty();
  // Moves the item to another book of the same list of books, trading its defaults.
  void SetFileNo(int32_t Value) override;

  void DragDate(const RDate& NewDate, const RDate& OldDate, int32_t NewDayCount, int32_t OldDayCount,
                TTimeSet* TimeSet, TDragCommand DragCommand);
  // The dates become the runs of the selected days (ascending).
  void InputDates(const TDates& Dates);

  // Cuts the first command "&<tag><modifier>(<value>)" out of Line; false when there is none.
  // Tag is the number of the tag character in ScheduleCommandTags, 0 for an unknown one.
  // ModifierDropped, when given, tells whether the command had a modifier its tag takes no
  // number from.
  static bool CutCommand(std::string& Line, std::string& Value, int32_t& Number, int32_t& Count, int32_t& Tag,
                         bool* ModifierDropped = nullptr);
  // Splits the quoted text of a line at "|" into caption, memo and comment.
  static void SplitScheduleText(const std::string& S, std::string& Caption, std::string& Memo, std::string& Comment);

protected:
  void CreateObjects() override;
  void DestroyObjects() override;
  void AssignData(TDataItem* Source) override;
  void ReadText(const std::string& S) override;

private:
  // Changing and Changed of ValueNo around Action, with the notifications of what Action changes
  // held back.
  template <class F>
  void ChangeValue(int32_t ValueNo, F&& Action);
  template <class T>
  void SetValue(T& Field, const T& Value, int32_t ValueNo);
  template <class T, class S, class C>
  void SetOwned(TOwned<T>& Own, S* Value, int32_t ValueNo, C Create);
  static void MakeTransparent(TBitmap* Bitmap);
  // The copy a checked to-do with a copy rule leaves for its next date.
  void AddNextCopy();
  TScheduleBookLink* Book() const;
  // Object with its change events made changes of the whole item.
  template <class T>
  T* Connect(T* Object);
  template <class T>
  T* CreateConnected(TOwned<T>& Own);
  void FreeAll();
  bool IsBlank();
  // Line form.
  void ReadLine(const std::string& S);
  void ApplyCommand(int32_t Tag, const std::string& Value, int32_t Number, int32_t Count, bool Escaped);
  bool NeedsEscapedLine();
  void AppendCommands(std::string& S, bool Escaped);
  void AppendTexts(std::string& S, bool Escaped);

  // The texts that few items have, with the reading error; kept apart while all are empty.
  struct RRareTexts {
    std::string ErrorMessage;
    std::string Comment;
    std::string IconFileName;
    std::string Option;
    std::string OptionDeath;
    std::string NumStr;
    std::string SaveFileName;
    std::string InputCaption;
    std::string InputDialog;
    bool operator==(const RRareTexts&) const = default;
  };
  using TRareText = std::string RRareTexts::*;
  // The rare texts; all empty when the item has none.
  const RRareTexts& Rare() const;

  // The values that few items have, kept apart while the item has none of them.
  struct RRareObjects {
    TOwned<TDateSetListList> Cond;
    TOwned<TDateSetList> Disp;
    TOwned<TTimeSetList> DispTime;
    TOwned<TViewInfo> ViewInfo;
    TOwned<TDateParts> CheckMakeDate;
    TOwned<TStringList> Attach;
    TOwned<TBitmap> OriginalIcon;
  };
  template <class T>
  T* RareObject(TOwned<T> RRareObjects::*Member) const {
    return FObjects ? (FObjects.get()->*Member).get() : nullptr;
  }
  TStringList* AttachList() const { return RareObject(&RRareObjects::Attach); }
  TBitmap* OriginalIcon() const { return RareObject(&RRareObjects::OriginalIcon); }
  // The rare values, made when missing, to be changed.
  RRareObjects& Objects();
  // SetOwned of a rare value: nothing is made to free what is missing.
  template <class T, class S, class C>
  void SetRareOwned(TOwned<T> RRareObjects::*Member, S* Value, int32_t ValueNo, C Create);
  // The rare texts, made when missing, to be written.
  RRareTexts& OwnRare();
  // Sets one rare text, without making them for an empty one.
  void SetRare(TRareText Text, const std::string& Value);
  void SetRareValue(TRareText Text, const std::string& Value, int32_t ValueNo);

  // Four of the flags first, in the room the data item leaves at its end (items are made by the
  // million).
  bool FTodo = false;
  bool FPHoliday = false;
  bool FIsTimeTailOfData = false;
  bool FIsEmptyLine = false;
  std::string FCaption;
  std::string FMemo;
  std::unique_ptr<RRareTexts> FRare;
  TOwned<TDateSetList> FDate;
  TOwned<TTimeSetList> FTime;
  // Null while the item has none of them.
  std::unique_ptr<RRareObjects> FObjects;
  RDate FCheckDate = NoDate;
  TColor FBlockColor = clDefault;
  int32_t FRank = 1;
  int32_t FQuietCount = 0;
  mutable int32_t FPositionHint = -1;
  bool FIsFileProperty = false;
  bool FEditing = false;
  bool FReadChanged = false;
};

// What the bytes of a book line alone tell of it: the reader surely takes it with its meaning
// whole (lfWhole: the writer's form, or a spelling a person types for it, as leading zeros, an
// hour of one digit, more blanks between the parts or the rank "B:"), or nothing (lfUnknown: only
// reading the line it writes tells). It knows the lines most books are made of: markers, plain
// dates, weekdays, times and quoted texts; the look costs a small part of reading the line.
enum TLineForm { lfUnknown, lfWhole };
TLineForm LineFormOf(std::string_view Line);

// The order of a schedule book: to-dos last, then rank, first start date, having times, first
// start time. Equal items compare equal; a stable sort keeps their order.
int CompareScheduleItems(TDataItem* Item1, TDataItem* Item2);
