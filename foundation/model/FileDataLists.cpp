#include "foundation/model/FileDataLists.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "platform/system/Cp932.h"
#include "platform/system/DateTimes.h"
#include "foundation/model/DataListUndos.h"
#include "foundation/model/Files.h"
#include "platform/system/WorkProgress.h"
#include "platform/system/BlockStores.h"
#include "platform/system/SideBySide.h"
#include "platform/system/SysUtils.h"

std::string DataFileExt = ".vld";
const char* const FileNotFoundReason = "見つかりません";

namespace {

std::string BackupFolderOf(const std::string& Path) { return Path + "Backup/"; }

}  // namespace

std::string DatedCopyName(const std::string& Folder, const std::string& FileName, const std::string& What) {
  std::string title;
  ExtractFileBaseName(FileName, title);
  const TDateTime now = Now();
  char when[40];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d-%02d-%02d", now.Year, now.Month, now.Day, now.Hour, now.Min,
                now.Sec);
  const std::string head = Folder + title + "（" + What + " " + when + "）";
  std::string name = head + ExtractFileExt(FileName);
  for (int32_t n = 2; FileExists(name); ++n) name = head + "（" + std::to_string(n) + "）" + ExtractFileExt(FileName);
  return name;
}

const char ReadCopyWords[] = "読み込んだときの内容";

namespace {

// The words of the names of the copies of a version another program wrote.
const char OutsideCopyWords[] = "ほかのプログラムの変更";

// Keeps the file Source (a backup: the file a save replaced) at Copy too: a second link to the
// same file where the file system allows one, so that nothing is copied and a write that still
// reaches it lands in both; else a copy of Bytes, its content.
void KeepFileAt(const std::string& Source, const std::string& Copy, const std::string& Bytes) {
  std::error_code ec;
  std::filesystem::create_hard_link(NativeFileName(Source), NativeFileName(Copy), ec);
  if (ec) SaveFileSafely(Copy, Bytes, std::string(), false);
}

// Adds to Text the lines of More that it does not hold (as often as More holds them), each ended
// by CR LF; false when there were none.
bool AddMissingLines(std::string& Text, std::string_view More) {
  std::multiset<std::string_view> held;
  ForEachLine(Text, [&](const char* Line, size_t Length) { held.emplace(Line, Length); });
  std::string added;
  ForEachLine(More, [&](const char* Line, size_t Length) {
    const auto at = held.find(std::string_view(Line, Length));
    if (at != held.end()) {
      held.erase(at);
      return;
    }
    added.append(Line, Length);
    added += "\r\n";
  });
  if (added.empty()) return false;
  if (!Text.empty() && Text.back() != '\n' && Text.back() != '\r') Text += "\r\n";
  Text += added;
  return true;
}

// A failed save after a change goes to the owner's handler, or to the user through the file
// messages when nobody handles it.
void ReportSaveError(const TFileErrorEvent& Handler, TObject* Sender, const std::string& Message) {
  if (Handler) {
    Handler(Sender, Message);
  } else {
    ShowFilesMessage(SaveFailedTextOf(Sender, Message));
  }
}

// An outside change a save kept goes to the owner's handler, or to the user through the file
// messages when nobody handles it.
void ReportOutsideChange(const TOutsideChangeEvent& Handler, TObject* Sender, const std::string& Copy) {
  if (Handler) {
    Handler(Sender, Copy);
  } else {
    ShowFilesMessage(OutsideChangeKeptTextOf(Sender, Copy));
  }
}

// The damage a file's text shows by itself, before its lines are read.
uint8_t ReadMendsOf(std::string_view Text) {
  if (Text.empty()) return 0;
  if (Text.find_first_not_of('\0') == std::string_view::npos) return rmZeroBytes;
  if (Text.back() == '\n' || Text.back() == '\r') return 0;
  // A file edited by hand may well end without a line end; one cut short mostly shows it by a
  // quote that does not close.
  const size_t lastLine = Text.find_last_of("\r\n");
  const std::string_view last = Text.substr(lastLine == std::string_view::npos ? 0 : lastLine + 1);
  return std::count(last.begin(), last.end(), '"') % 2 ? rmUnendedLastLine | rmOpenLastLine : rmUnendedLastLine;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TFileDataItem

TFileDataList* TFileDataItem::FileDataList() const { return dynamic_cast<TFileDataList*>(DataList()); }

std::string TFileDataItem::Path() const {
  TFileDataList* list = FileDataList();
  return list ? list->Path() : std::string();
}

std::string TFileDataItem::FileName() const {
  TFileDataList* list = FileDataList();
  return list ? list->FileName() : std::string();
}

bool TFileDataItem::IsReadOnly() const {
  TFileDataList* list = FileDataList();
  return list && list->IsReadOnly();
}

void TFileDataItem::SetFileNo(int32_t Value) {
  // Out of one book and into the other is one step: no undo leaves the item in neither.
  TUndoGroup move;
  SetListNo(Value);
}

// ---------------------------------------------------------------------------------------------
// TFileDataList

TFileDataList::TFileDataList(TDataItemClass DataItemClass) : TDataListItem(DataItemClass), TFileDataFlags(false) {}

TFileDataList::TFileDataList() : TFileDataList(TDataItemClass::Of<TFileDataItem>()) {}

void TFileDataList::BeforeDestruction() {
  TUndoListDestruction destruction(this);
  TDataListItem::BeforeDestruction();
}

TFileDataItem* TFileDataList::Add(const std::string& S) {
  return dynamic_cast<TFileDataItem*>(TDataListItem::Add(S));
}

std::string TFileDataList::GetHeader() { return FHeader; }

void TFileDataList::SetHeader(const std::string& S) { FHeader = S; }

TDataItem* TFileDataList::AddText(const std::string& S, int32_t LineIndex) {
  if (FUseHeader && LineIndex == 0) {
    SetHeader(S);
    return nullptr;
  }
  return TDataListItem::AddText(S, LineIndex);
}

TStrings* TFileDataList::GetCommaTexts() {
  TStrings* texts = TDataListItem::GetCommaTexts();
  const std::string header = GetHeader();
  if (!header.empty()) texts->Insert(0, header);
  return texts;
}

bool TFileDataList::LoadFromFile(const std::string& FileName) {
  if (FileName.empty() || !FileExists(FPath + FileName)) return false;
  // The stamp before the bytes: a rewrite while they are read shows at the next look.
  RFileStamp stamp;
  const bool found = GetFileStamp(FPath + FileName, stamp);
  // Read first: a file that cannot be read leaves the list untouched.
  const TFileBytes file(FPath + FileName);
  const std::string_view text = file.Text();
  const bool readOnly = FileIsReadOnly(FPath + FileName);
  FFileStatus = fsLoading;
  const std::string oldName = FFileName;
  const std::string oldHeader = FUseHeader ? GetHeader() : std::string();
  // The batch of the list of lists brackets the whole reload: its listeners let go of the items
  // still in the list before any of them is set aside or freed, and take up the new ones after.
  TDataListList* owner = List();
  const int32_t listNo = GetListNo();
  if (owner) owner->BeginSeting(listNo);
  // The items in the list stay aside until the new ones are all read, so that a line the items
  // refuse leaves the list, its name and its header as they were.
  TDataItems previous;
  previous.swap(FItems);
  FFileName = FileName;
  const uint8_t oldMends = FReadMends;
  FReadMends = ReadMendsOf(text);
  BeginSeting();
  try {
    // A file without lines has no header line either: the list's own empty header stands in.
    if (FUseHeader && text.empty()) SetHeader(std::string());
    SetLines(text);
  } catch (...) {
    FreeItems();
    FItems.swap(previous);
    FFileName = oldName;
    FReadMends = oldMends;
    if (FUseHeader) SetHeader(oldHeader);
    EndSeting();
    FFileStatus = fsNone;
    if (owner) owner->EndSeting(listNo);
    throw;
  }
  // The items read before leave as Clear lets items leave, each through the list from its back:
  // they stand in the list alone for that moment, so that none is looked for among the others.
  const bool readAgain = !previous.empty();
  FItems.swap(previous);
  FreeItems();
  FItems.swap(previous);
  FIsReadOnly = readOnly;
  FNew = false;
  KnowDisk(FileName, found, stamp, text);
  FReadAsIs = ReadChangedLines() ? std::string(text) : std::string();
  SetModified(false);
  EndSeting();
  FFileStatus = fsNone;
  if (owner) owner->EndSeting(listNo);
  // The room of the items read before, and of what was made of them, goes back to the system, and
  // so does the room the stores took for the new items but did not fill.
  if (readAgain) {
    GiveBackFreeMemory();
    GiveBackUntakenRoom();
  }
  return true;
}

void TFileDataList::SetLines(std::string_view Text) {
  BeginSeting();
  try {
    Clear();
    // Room for every line at once: a large book grows its item array no more while it is read.
    FItems.reserve(static_cast<size_t>(std::count(Text.begin(), Text.end(), '\n')) + 1);
    if (!ReadLinesApart(Text)) {
      // One line at a time through the same buffer: no copy of the whole file as lines.
      std::string line;
      int32_t index = 0;
      ForEachLine(Text, [&](const char* Line, size_t Length) {
        // A long file lets the program show that it works and stop when asked.
        if ((index & 0xFFF) == 0xFFF) ReportWorkProgress("");
        line.assign(Line, Length);
        AddText(line, index++);
      });
    }
    // Lines left out of the count (lone CR line ends) or not made into items leave little room.
    if (FItems.capacity() > FItems.size() + FItems.size() / 8 + 8) FItems.shrink_to_fit();
  } catch (...) {
    EndSeting();
    throw;
  }
  EndSeting();
}

bool TFileDataList::ReadLinesApart(std::string_view Text) {
  const int32_t threads = FReaderThreads > 0 ? std::min(FReaderThreads, StoreSlots - 1) : SideBySideThreads();
  if (threads < 2 || Text.size() < FReadApartFrom) return false;
  // Each thread reads into a list of its own, in the state this one is in while it reads; every
  // line it reads comes after the first (LineIndex 1), so none is taken for a header.
  std::vector<TOwned<TFileDataList>> readers;
  for (int32_t k = 0; k < threads; ++k) {
    TOwned<TFileDataList> reader = NewLineReader();
    if (!reader) return false;
    reader->FFileStatus = FFileStatus;
    reader->BeginSeting();
    readers.push_back(std::move(reader));
  }
  // Where the line that ends at Stop (its CR or LF, or the end) is followed by the next.
  const size_t size = Text.size();
  auto after = [&](size_t Stop) {
    if (Stop >= size) return size;
    return Stop + (Text[Stop] == '\r' && Stop + 1 < size && Text[Stop + 1] == '\n' ? 2 : 1);
  };
  auto stopFrom = [&](size_t From) { return std::min(Text.find_first_of("\r\n", From), size); };
  // The first line here, as it may be the header.
  const size_t firstStop = stopFrom(0);
  AddText(std::string(Text.substr(0, firstStop)), 0);
  // The rest in parts that start where a line does; a part read by ForEachLine gives the lines
  // the whole text gives there. The parts go in rounds, after each of which this thread takes the
  // items in the order of their lines and lets the program show that it works (and stop when
  // asked).
  const size_t partsPerRound = static_cast<size_t>(threads) * RunsPerThread;
  const size_t partBytes = std::clamp<size_t>(size / partsPerRound, 1, size_t{64} << 10);
  std::vector<std::pair<size_t, size_t>> parts;
  std::vector<RItemRun> runs;
  for (size_t at = after(firstStop); at < size;) {
    parts.clear();
    while (at < size && parts.size() < partsPerRound) {
      const size_t end = at + partBytes >= size ? size : after(stopFrom(at + partBytes));
      parts.emplace_back(at, end);
      at = end;
    }
    runs.assign(parts.size(), RItemRun{});
    RunInTurns(threads, parts.size(), [&](int32_t K, size_t R) {
      TFileDataList& reader = *readers[static_cast<size_t>(K)];
      runs[R] = {&reader, reader.GetCount(), 0};
      std::string line;
      ForEachLine(Text.substr(parts[R].first, parts[R].second - parts[R].first), [&](const char* Line, size_t Length) {
        line.assign(Line, Length);
        reader.AddText(line, 1);
      });
      runs[R].End = reader.GetCount();
    });
    RunSideBySide(threads, [&](int32_t K) { readers[static_cast<size_t>(K)]->HandItemsTo(*this); });
    TakeItemsFrom(runs);
    ReportWorkProgress("");
  }
  // Each thread's stores end in a block it has only begun to fill.
  GiveBackUntakenRoom();
  return true;
}

bool TFileDataList::SaveToFile(const std::string& FileName) {
  if (!FileName.empty()) FFileName = FileName;
  if (FPath.empty() || FFileName.empty()) return false;
  FFileStatus = fsSaving;
  try {
    const std::string header = FUseHeader ? GetHeader() : std::string();
    std::string text = header.empty() ? header : header + "\r\n";
    text += GetTexts()->GetText();
    // The book is whole at every moment of the save; its previous content stays in the backup.
    const std::string backup = FUseBackUp ? BackupPath() + ExtractFileName(FFileName) : std::string();
    KeepOutsideChange(backup);
    KeepReadAsIs(text);
    RFileStamp written;
    SaveFileSafely(FileNameWithPath(), text, backup, true, &written);
    // What another program wrote while the save ran is in the file the save replaced.
    if (!backup.empty()) KeepReplacedChange(backup);
    KnowDisk(FFileName, written.Size >= 0, written, text);
  } catch (const std::exception& e) {
    // Every error of the system's own code is a std::exception.
    FSaveError = e.what();
    FFileStatus = fsNone;
    SetModified(true);
    throw;
  }
  FSaveError.clear();
  FToldSaveError.clear();
  FNew = false;
  SetModified(false);
  FFileStatus = fsNone;
  return true;
}

void TFileDataList::SetPath(const std::string& Value) { FPath = Value; }

std::string TFileDataList::BackupPath() const { return BackupFolderOf(FPath); }

std::string TFileDataList::FileTitle() const {
  std::string title;
  ExtractFileBaseName(FFileName, title);
  return title;
}

bool TFileDataList::SameTitle(const std::string& S) {
  std::string title;
  ExtractFileBaseName(S, title);
  return title == FileTitle();
}

void TFileDataList::SetModified(bool Value) {
  if (!GetCanReflectChange() || Value == FModified) return;
  FModified = Value;
  if (OnModified) OnModified(this);
}

void TFileDataList::SetingDone() {
  TDataListItem::SetingDone();
  SetModified(false);
}

void TFileDataList::ItemAdded(TDataItem* Item) {
  TDataListItem::ItemAdded(Item);
  if (RecordsUndo()) UndoItemAdded(Item);
}

void TFileDataList::ItemRemoved(TDataItem* Item) {
  TDataListItem::ItemRemoved(Item);
  if (RecordsUndo()) UndoItemDeleted(Item);
}

void TFileDataList::ItemChanging(TDataItem* Item) {
  TDataListItem::ItemChanging(Item);
  if (RecordsUndo() && Status() == dlNone) UndoItemEditing(Item);
}

void TFileDataList::ItemChanged(TDataItem* Item) {
  if (!GetSeting()) {
    if (RecordsUndo() && Status() == dlNone) UndoItemEdited(Item);
    if (GetCanReflectChange() && FAutoSave) {
      SaveTelling(false);
    } else {
      SetModified(true);
    }
  }
  TDataListItem::ItemChanged(Item);
}

void TFileDataList::KnowDisk(const std::string& FileName, bool Found, const RFileStamp& Stamp, std::string_view Bytes) {
  FDiskName = Found ? FileName : std::string();
  FDiskStamp = Stamp;
  FDiskDigest = std::hash<std::string_view>{}(Bytes);
}

bool TFileDataList::ChangedOnDisk(std::string* Bytes) {
  RFileStamp stamp;
  return ChangedOnDisk(Bytes, stamp);
}

bool TFileDataList::ChangedOnDisk(std::string* Bytes, RFileStamp& Stamp) {
  if (FDiskName.empty() || FDiskName != FFileName) return false;
  if (!GetFileStamp(FileNameWithPath(), Stamp) || Stamp == FDiskStamp) return false;
  std::string bytes;
  try {
    bytes = TFileBytes(FileNameWithPath()).Text();
  } catch (const std::exception&) {
    // Nothing that cannot be read is taken for a change: the save's backup keeps it as it is.
    return false;
  }
  // Touched without a change of its bytes (a copy back, a change of its permissions): the same.
  if (std::hash<std::string_view>{}(bytes) == FDiskDigest) {
    FDiskStamp = Stamp;
    return false;
  }
  if (Bytes) *Bytes = std::move(bytes);
  return true;
}

bool TFileDataList::GoneFromDisk() const {
  RFileStamp stamp;
  return !FDiskName.empty() && FDiskName == FFileName && !GetFileStamp(FileNameWithPath(), stamp) &&
         !FileExists(FileNameWithPath()) && DirectoryExists(FPath);
}

bool TFileDataList::ReloadIfChangedOutside() {
  if (FModified || FFileStatus != fsNone || GetSeting() || !ChangedOnDisk()) return false;
  try {
    // A large book takes a while: the program names it while it shows that it works.
    ReportWorkProgress(FFileName);
    if (!LoadFromFile(FFileName)) return false;
  } catch (const std::exception&) {
    // A file that cannot be read now leaves the list as it was; the next look tries again.
    return false;
  }
  UndoForgetList(this);
  return true;
}

void TFileDataList::KeepOutsideChange(const std::string& Backup) {
  // A write that reached the file the last save replaced after that save looked at it.
  RFileStamp stamp;
  if (!Backup.empty() && FReplacedStamp.Size >= 0 && GetFileStamp(Backup, stamp) && !stamp.SameWrite(FReplacedStamp)) {
    try {
      const std::string bytes(TFileBytes(Backup).Text());
      if (std::hash<std::string_view>{}(bytes) != FReplacedDigest) KeepOutsideCopy(Backup, bytes);
    } catch (const std::exception&) {
      // Gone or unreadable: nothing is there to keep.
    }
  }
  FReplacedStamp = RFileStamp();
  std::string outside;
  if (!ChangedOnDisk(&outside, stamp)) return;
  KeepOutsideCopy(std::string(), outside);
  // The file the save is about to replace is the one kept now: only a write after this look
  // makes the replaced file another one.
  FDiskStamp = stamp;
  FDiskDigest = std::hash<std::string_view>{}(outside);
}

void TFileDataList::KeepReplacedChange(const std::string& Backup) {
  RFileStamp stamp;
  if (FDiskName != FFileName || !GetFileStamp(Backup, stamp)) return;
  size_t digest = FDiskDigest;
  if (!stamp.SameWrite(FDiskStamp)) {
    std::string bytes;
    try {
      bytes = TFileBytes(Backup).Text();
    } catch (const std::exception&) {
      return;
    }
    digest = std::hash<std::string_view>{}(bytes);
    if (digest != FDiskDigest) {
      KeepOutsideCopy(Backup, bytes);
      GetFileStamp(Backup, stamp);
    }
  }
  FReplacedStamp = stamp;
  FReplacedDigest = digest;
}

void TFileDataList::KeepOutsideCopy(const std::string& Source, const std::string& Bytes) {
  // A book that another program goes on writing while it is open gathers that program's lines in
  // one copy, as long as the copy stays as this list left it: a copy for every save would fill
  // the folder with whole books.
  RFileStamp stamp;
  if (!FOutsideCopy.empty() && GetFileStamp(FOutsideCopy, stamp) && stamp.SameWrite(FOutsideCopyStamp)) {
    std::string gathered(TFileBytes(FOutsideCopy).Text());
    if (AddMissingLines(gathered, Bytes)) SaveFileSafely(FOutsideCopy, gathered, std::string(), false);
  } else {
    FOutsideCopy = DatedCopyName(BackupPath(), FFileName, OutsideCopyWords);
    ForceDirectories(BackupPath());
    if (Source.empty()) SaveFileSafely(FOutsideCopy, Bytes, std::string(), false);
    else KeepFileAt(Source, FOutsideCopy, Bytes);
  }
  GetFileStamp(FOutsideCopy, FOutsideCopyStamp);
  ReportOutsideChange(OnOutsideChangeKept, this, FOutsideCopy);
}

void TFileDataList::KeepReadAsIs(const std::string& Text) {
  if (FReadAsIs.empty() || Text == FReadAsIs) return;
  ForceDirectories(BackupPath());
  SaveFileSafely(DatedCopyName(BackupPath(), FFileName, ReadCopyWords), FReadAsIs, std::string(), false);
  FReadAsIs.clear();
  FReadAsIs.shrink_to_fit();
}

bool TFileDataList::SaveUnsaved() { return !FModified || FFileName.empty() || SaveTelling(true); }

bool TFileDataList::SaveTelling(bool TellAgain) {
  try {
    SaveToFile(std::string());
  } catch (Exception& e) {
    // Every keystroke of a failing book would say the same again: once while the cause lasts.
    if (TellAgain || e.Message() != FToldSaveError) {
      FToldSaveError = e.Message();
      ReportSaveError(OnSaveError, this, e.Message());
    }
    return false;
  }
  return true;
}

void RemoveHalfWrittenCopies(const std::string& BackupFolder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(NativeFileName(BackupFolder), ec)) {
    const std::string name = SystemFileName(entry.path().filename().string());
    if (!name.ends_with(".tmp")) continue;
    for (const char* words : {OutsideCopyWords, ReadCopyWords}) {
      if (name.find(std::string("（") + words + " ") == std::string::npos) continue;
      std::error_code ignored;
      std::filesystem::remove(entry.path(), ignored);
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// TFileDataListList

std::string UnopenedFilesText(const std::vector<RUnopenedFile>& Files) {
  std::string text = "次のファイルを開けませんでした。\r\n";
  for (const RUnopenedFile& f : Files) text += "\r\n" + f.FileName + "： " + f.Reason;
  return text;
}

std::string SaveFailedText(const std::string& FileName, const std::string& Reason) {
  return "予定帳 \"" + FileName + "\" の変更を保存できませんでした！\r\n\r\n" + Reason +
         "\r\n\r\n変更は消えていません。次に保存するときに、もう一度書き込みます。";
}

std::string SaveFailedTextOf(TObject* Sender, const std::string& Reason) {
  auto* list = dynamic_cast<TFileDataList*>(Sender);
  return list ? SaveFailedText(list->FileName(), Reason) : Reason;
}

std::string OutsideChangeKeptText(const std::string& FileName, const std::string& CopyName) {
  return "予定帳 \"" + FileName + "\" は、開いている間にほかのプログラムでも書き換えられていました。\r\n\r\n"
         "このプログラムでの変更を保存しました。ほかのプログラムが書いた内容は、そのまま次のファイルに残してあります。\r\n\r\n" +
         CopyName;
}

std::string OutsideChangeKeptTextOf(TObject* Sender, const std::string& CopyName) {
  auto* list = dynamic_cast<TFileDataList*>(Sender);
  return OutsideChangeKeptText(list ? list->FileName() : std::string(), CopyName);
}

TFileDataListList::TFileDataListList(TDataListItemClass DataListItemClass, TDataItemClass DataItemClass)
    : TDataListList(DataListItemClass, DataItemClass), TFileDataFlags(true) {}

TFileDataList* TFileDataListList::Add() {
  auto* list = dynamic_cast<TFileDataList*>(TDataListList::Add());
  if (!list) return nullptr;
  static_cast<TFileDataFlags&>(*list) = *this;
  list->SetPath(FPath);
  RelaySaveErrors(list);
  return list;
}

void TFileDataListList::RelaySaveErrors(TFileDataList* List) {
  List->OnSaveError = [this](TObject* sender, const std::string& message) {
    ReportSaveError(OnSaveError, sender, message);
  };
  List->OnOutsideChangeKept = [this](TObject* sender, const std::string& copy) {
    ReportOutsideChange(OnOutsideChangeKept, sender, copy);
  };
}

TFileDataList* TFileDataListList::GetList(int32_t Index) const {
  return dynamic_cast<TFileDataList*>(TDataListList::GetList(Index));
}

TStrings* TFileDataListList::FileNames() {
  if (!FFileNames) FFileNames.reset(New<TStringList>());
  FFileNames->Clear();
  for (int32_t i = 0; i < Count(); ++i) FFileNames->Add(GetList(i)->FileName());
  return FFileNames.get();
}

TStrings* TFileDataListList::FileTitles() {
  if (!FFileTitles) FFileTitles.reset(New<TStringList>());
  FFileTitles->Clear();
  for (int32_t i = 0; i < Count(); ++i) FFileTitles->Add(GetList(i)->FileTitle());
  return FFileTitles.get();
}

TFileDataList* TFileDataListList::FindList(const std::string& Title) { return GetList(Find(Title)); }

bool TFileDataListList::OpenFile(const std::string& Name, bool Append, const std::string& Ext, std::string& Reason) {
  Reason.clear();
  const std::string fileName = Name + Ext;
  if (IsOpen(fileName)) return false;
  // Nothing at all under the name: a book not made yet, as before. Anything else that cannot be
  // read (a folder, a link to nowhere, a file without permission) is said.
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(NativeFileName(FPath + fileName), ec))) return false;
  Reason = FileReadProblem(FPath + fileName);
  if (!Reason.empty()) return false;
  if (!Append) Clear();
  TFileDataList* list = Add();
  if (!list) return false;
  try {
    ReportWorkProgress(fileName);
    if (list->LoadFromFile(fileName)) {
      ForgetUnopened(fileName);
      return true;
    }
    Reason = FileNotFoundReason;
  } catch (const std::exception& e) {
    Reason = e.what();
  }
  Close(list->GetListNo());
  return false;
}

bool TFileDataListList::OpenFile(const std::string& Name, bool Append, const std::string& Ext) {
  std::string reason;
  return OpenFile(Name, Append, Ext, reason);
}

void TFileDataListList::OpenFiles(TStrings* Names, bool Append, const std::string& Ext, bool KeepMissing) {
  BeginSeting(-1);
  try {
    if (!Append) {
      Clear();
      ClearUnopened();
    }
    for (int32_t i = 0; Names && i < Names->GetCount(); ++i) {
      const std::string& name = Names->Get(i);
      std::string reason;
      if (OpenFile(name, true, Ext, reason)) continue;
      if (reason.empty() && KeepMissing && !IsOpen(name + Ext)) reason = FileNotFoundReason;
      if (!reason.empty()) KeepUnopened(name + Ext, reason);
    }
  } catch (...) {
    EndSeting(-1);
    throw;
  }
  EndSeting(-1);
}

bool TFileDataListList::IsOpen(const std::string& FileName) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (GetList(i)->FileName() == FileName) return true;
  return false;
}

const std::vector<RUnopenedFile>& TFileDataListList::Unopened() {
  std::erase_if(FUnopened, [this](const RUnopenedFile& F) { return IsOpen(F.FileName); });
  return FUnopened;
}

std::string TFileDataListList::UnopenedReason(const std::string& FileName) {
  for (const RUnopenedFile& f : Unopened())
    if (f.FileName == FileName) return f.Reason;
  return std::string();
}

void TFileDataListList::ForgetUnopened(const std::string& FileName) {
  std::erase_if(FUnopened, [&](const RUnopenedFile& F) { return F.FileName == FileName; });
}

void TFileDataListList::KeepUnopened(const std::string& FileName, const std::string& Reason) {
  for (RUnopenedFile& f : FUnopened) {
    if (f.FileName != FileName) continue;
    f.Reason = Reason;
    return;
  }
  FUnopened.push_back({FileName, Reason});
}

void TFileDataListList::RenameList(const std::string& Title, const std::string& NewFileName) {
  if (TFileDataList* list = FindList(Title)) list->SetFileName(NewFileName);
}

bool TFileDataListList::SaveUnsaved(int32_t Index) {
  bool saved = true;
  for (int32_t i = 0; i < Count(); ++i)
    if ((Index < 0 || i == Index) && !GetList(i)->SaveUnsaved()) saved = false;
  return saved;
}

void TFileDataListList::CloseList(const std::string& Title) { Close(Find(Title)); }

void TFileDataListList::SetPath(const std::string& Value) { FPath = Value; }

std::string TFileDataListList::BackupPath() const { return BackupFolderOf(FPath); }
