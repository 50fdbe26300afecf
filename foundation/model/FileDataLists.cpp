#include "foundation/model/FileDataLists.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <unordered_set>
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
void ReportOutsideChange(const TOutsideChangeEvent& Handler, TObject* Sender, const std::string& Copy,
                         const std::vector<RClash>& Items) {
  if (Handler) {
    Handler(Sender, Copy, Items);
  } else {
    ShowFilesMessage(OutsideChangeKeptTextOf(Sender, Copy, Items));
  }
}

size_t LineHash(std::string_view Line) { return std::hash<std::string_view>{}(Line); }

// The lines of a file's text: the header line, where the first line is taken as one, and the item
// lines.
struct RTextLines {
  std::string_view Header;
  std::vector<std::string_view> Items;
};

template <class F>
RTextLines SplitTextLines(std::string_view Text, bool UseHeader, F&& TakesAsHeader) {
  RTextLines lines;
  lines.Items.reserve(static_cast<size_t>(std::count(Text.begin(), Text.end(), '\n')) + 1);
  bool first = true;
  ForEachLine(Text, [&](const char* Line, size_t Length) {
    const std::string_view line(Line, Length);
    if (first && UseHeader && TakesAsHeader(line)) lines.Header = line;
    else lines.Items.push_back(line);
    first = false;
  });
  return lines;
}

// How alike two lines are, from 0 to 1: twice the length of their longest common run of bytes in
// order (not necessarily together) over their lengths together. Long lines are compared by their
// first 400 bytes.
double Likeness(std::string_view A, std::string_view B) {
  A = A.substr(0, 400);
  B = B.substr(0, 400);
  if (A.empty() && B.empty()) return 1;
  std::vector<uint16_t> row(B.size() + 1, 0), next(B.size() + 1, 0);
  for (const char a : A) {
    for (size_t j = 0; j < B.size(); ++j) next[j + 1] = a == B[j] ? row[j] + 1 : std::max(row[j + 1], next[j]);
    row.swap(next);
  }
  return 2.0 * row[B.size()] / static_cast<double>(A.size() + B.size());
}

// Lines this alike are taken for one item that another program changed.
constexpr double ChangedLineLikeness = 0.5;
// More changes than these are not shown item by item but as the book read again.
constexpr size_t ChangesShownOneByOne = 64;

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
  FOwnLines.clear();
  FOwnFiles.clear();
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
  KnowBase(text, FUseHeader && !(FReadMends & rmNoHeader));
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

bool TFileDataList::SaveToFile(const std::string& FileName) { return Save(FileName, true); }

bool TFileDataList::Save(const std::string& FileName, bool MayMerge) {
  if (!FileName.empty()) FFileName = FileName;
  if (FPath.empty() || FFileName.empty()) return false;
  if (MayMerge) FMergeWaiting = false;
  // No save of another program comes between the look at the file and the write.
  const TFolderTurn turn(FileNameWithPath());
  FFileStatus = fsSaving;
  try {
    if (!MergeOutside(MayMerge)) {
      FMergeWaiting = true;
      FFileStatus = fsNone;
      SetModified(true);
      return false;
    }
    // The book is whole at every moment of the save; its previous content stays in the backup.
    const std::string backup = FUseBackUp ? BackupPath() + ExtractFileName(FFileName) : std::string();
    KeepReplacedChange();
    for (int32_t round = 0;; ++round) {
      const std::string header = FUseHeader ? GetHeader() : std::string();
      const std::string text = FileText(header);
      KeepReadAsIs(text);
      RFileStamp written, replaced;
      SaveFileSafely(FileNameWithPath(), text, backup, true, &written, &replaced);
      // What another program wrote while the save ran is in the file the save replaced.
      std::string other;
      const bool byOther = !backup.empty() && ReplacedByOther(backup, replaced, other);
      KnowDisk(FFileName, written.Size >= 0, written, text);
      if (!byOther) {
        NoteOwnLines(FDiskDigest);
        KnowBase(text, !header.empty());
        break;
      }
      if (round == 0 && CanMerge(other)) {
        // Merged and written again now; or, while the listeners of a change wait, once they heard
        // of it (the file holds this program's version until then).
        FPendingVersion = std::move(other);
        FHasPending = true;
        if (MayMerge && MergeOutside(true)) continue;
        FMergeWaiting = true;
        FFileStatus = fsNone;
        SetModified(true);
        return false;
      }
      KeepOutsideCopy(backup, other, {});
      NoteOwnLines(FDiskDigest);
      KnowBase(text, !header.empty());
      break;
    }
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
  if (Item && !FApplying && FFileStatus != fsLoading && !GetSeting() && FBase.Valid) FAdded.push_back(Item->ID());
  if (RecordsUndo()) UndoItemAdded(Item);
}

void TFileDataList::ItemRemoved(TDataItem* Item) {
  TDataListItem::ItemRemoved(Item);
  if (RecordsUndo()) UndoItemDeleted(Item);
}

void TFileDataList::ItemChanging(TDataItem* Item) {
  TDataListItem::ItemChanging(Item);
  if (RecordsUndo() && Status() == dlNone) UndoItemEditing(Item);
  NoteChange(Item);
}

void TFileDataList::ItemChanged(TDataItem* Item) {
  if (!GetSeting() && !FApplying) {
    if (RecordsUndo() && Status() == dlNone) UndoItemEdited(Item);
    if (GetCanReflectChange() && FAutoSave) {
      SaveTelling(false, false);
    } else {
      SetModified(true);
    }
  }
  TDataListItem::ItemChanged(Item);
  // Another program's version that the save found is merged now that the listeners heard of the
  // change: the items it changes are changed in turn, each heard of by itself.
  if (FMergeWaiting && !GetSeting() && !FApplying && GetCanReflectChange() && FAutoSave) SaveTelling(false, true);
}

void TFileDataList::NoteChange(TDataItem* Item) {
  if (!Item || FApplying || FFileStatus == fsLoading || !FBase.Valid) return;
  if (FChanged.find(Item->ID()) == FChanged.end()) FChanged.emplace(Item->ID(), ItemLine(Item));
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

void TFileDataList::KnowNoFile() {
  FDiskName = FFileName;
  FDiskStamp = RFileStamp();
  FDiskDigest = std::hash<std::string_view>{}(std::string_view());
  KnowBase(std::string_view(), false);
}

bool TFileDataList::ReloadIfChangedOutside() {
  if (FModified || FFileStatus != fsNone || GetSeting() || FApplying) return false;
  std::string bytes;
  RFileStamp stamp;
  if (!ChangedOnDisk(&bytes, stamp)) return false;
  try {
    // A few changes go into the items where they are; a file mostly changed is read anew.
    if (CanMerge(bytes) && MergeIn(bytes, std::max<size_t>(1024, FBase.Lines.size() / 8)).Done) {
      KnowDisk(FFileName, true, stamp, bytes);
      // A change of this program's made in a batch is written by the next save.
      if (!FChanged.empty()) SetModified(true);
      return true;
    }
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

bool TFileDataList::CanMerge(std::string_view Theirs) const {
  if (!FBase.Valid) return false;
  if (Theirs.empty()) return FBase.Lines.empty();
  return !(ReadMendsOf(Theirs) & (rmZeroBytes | rmOpenLastLine));
}

bool TFileDataList::MergeOutside(bool MayMerge) {
  std::string theirs;
  RFileStamp stamp;
  const bool changed = ChangedOnDisk(&theirs, stamp);
  if (!FHasPending && !changed) return true;
  if (!MayMerge) return false;
  const bool hadPending = FHasPending;
  bool applied = false;
  if (hadPending) {
    applied = MergeIn(FPendingVersion, SIZE_MAX).Applied;
    FPendingVersion.clear();
    FPendingVersion.shrink_to_fit();
    FHasPending = false;
  }
  if (changed) {
    // Written over the version that was found in place of the file a save replaced, it stands on
    // a version of its own that the items never stood on: kept whole.
    if (!hadPending && CanMerge(theirs)) applied = MergeIn(theirs, SIZE_MAX).Applied || applied;
    else KeepOutsideCopy(std::string(), theirs, {});
    // The file the save is about to replace is the one merged or kept now: only a write after this
    // look makes the replaced file another one.
    KnowDisk(FFileName, true, stamp, theirs);
  }
  if (applied && OnOutsideChangeMerged) OnOutsideChangeMerged(this);
  return true;
}

TFileDataList::RMerged TFileDataList::MergeIn(std::string_view Theirs, size_t MostChanges) {
  RMerged result;
  const RTextLines their =
      SplitTextLines(Theirs, FUseHeader, [this](std::string_view Line) { return TakesAsHeader(std::string(Line)); });
  const size_t nb = FBase.Lines.size(), nt = their.Items.size();
  std::unordered_map<int32_t, TDataItem*> items;
  items.reserve(FItems.size());
  for (TDataItem* item : FItems) items.emplace(item->ID(), item);
  const auto itemOf = [&items](int32_t ID) -> TDataItem* {
    const auto found = items.find(ID);
    return found == items.end() ? nullptr : found->second;
  };
  // Whether this program changed or removed the item of a line of the base since.
  const auto changedHere = [&](size_t I) {
    TDataItem* item = itemOf(FBase.IDs[I]);
    return !item || (FChanged.count(FBase.IDs[I]) && LineHash(ItemLine(item)) != FBase.Lines[I]);
  };
  // Each line of theirs is matched to a line of the base with the same bytes, in order. Among lines
  // alike (two items both programs added with the same words) those this program changed or removed
  // are taken first: of two like items of which one is changed here and one is gone there, the one
  // gone is the one not changed.
  std::vector<size_t> theirHashes(nt);
  for (size_t j = 0; j < nt; ++j) theirHashes[j] = LineHash(their.Items[j]);
  std::vector<int32_t> baseOf(nt, -1), theirsOf(nb, -1);
  {
    // The lines of the base by hash: the first not yet matched, each followed by the next alike, and
    // how many of those alike, not matched yet, this program changed or removed.
    struct RAlike {
      int32_t First;
      int32_t Count;
      int32_t ChangedHere;
    };
    std::unordered_map<size_t, RAlike> first;
    first.reserve(nb);
    std::vector<int32_t> next(nb, -1);
    for (size_t i = nb; i-- > 0;) {
      auto [at, fresh] = first.try_emplace(FBase.Lines[i], RAlike{static_cast<int32_t>(i), 1, 0});
      if (fresh) continue;
      RAlike& alike = at->second;
      // Only where lines are alike does it matter which is changed here.
      if (alike.Count == 1 && changedHere(static_cast<size_t>(alike.First))) ++alike.ChangedHere;
      if (changedHere(i)) ++alike.ChangedHere;
      next[i] = alike.First;
      alike.First = static_cast<int32_t>(i);
      ++alike.Count;
    }
    for (size_t j = 0; j < nt; ++j) {
      const auto found = first.find(theirHashes[j]);
      if (found == first.end() || found->second.First < 0) continue;
      RAlike& alike = found->second;
      int32_t taken = alike.First;
      if (alike.ChangedHere > 0) {
        for (int32_t k = alike.First; k >= 0; k = next[static_cast<size_t>(k)])
          if (theirsOf[static_cast<size_t>(k)] < 0 && changedHere(static_cast<size_t>(k))) {
            taken = k;
            --alike.ChangedHere;
            break;
          }
      }
      baseOf[j] = taken;
      theirsOf[static_cast<size_t>(taken)] = static_cast<int32_t>(j);
      // The first not matched goes on past those matched.
      while (alike.First >= 0 && theirsOf[static_cast<size_t>(alike.First)] >= 0)
        alike.First = next[static_cast<size_t>(alike.First)];
    }
  }
  std::vector<int32_t> removed;
  for (size_t i = 0; i < nb; ++i)
    if (theirsOf[i] < 0) removed.push_back(static_cast<int32_t>(i));
  const size_t added = static_cast<size_t>(std::count(baseOf.begin(), baseOf.end(), -1));
  if (removed.size() + added > MostChanges) return result;
  result.Done = true;
  // The line a line of the base was, as far as this program still knows it.
  const auto baseText = [&](size_t I) -> std::string {
    if (const auto noted = FChanged.find(FBase.IDs[I]); noted != FChanged.end()) return noted->second;
    TDataItem* item = itemOf(FBase.IDs[I]);
    return item ? ItemLine(item) : std::string();
  };

  // A line of the base that theirs has not is paired with a new line of theirs (the same item,
  // changed) where the two stand between the same matched lines and are alike.
  std::vector<int32_t> pairOfBase(nb, -1);
  std::vector<bool> paired(nt, false);
  for (size_t j = 0, before = 0; j < nt;) {
    if (baseOf[j] >= 0) {
      before = static_cast<size_t>(baseOf[j]) + 1;
      ++j;
      continue;
    }
    size_t end = j;
    while (end < nt && baseOf[end] < 0) ++end;
    const size_t after = end < nt ? static_cast<size_t>(baseOf[end]) : nb;
    std::vector<int32_t> candidates;
    for (auto at = std::lower_bound(removed.begin(), removed.end(), static_cast<int32_t>(before));
         at != removed.end() && static_cast<size_t>(*at) < after; ++at)
      candidates.push_back(*at);
    const size_t news = end - j;
    if (!candidates.empty() && candidates.size() * news <= 4096) {
      struct RPair {
        double Likeness;
        int32_t Base;
        size_t Theirs;
      };
      std::vector<RPair> pairs;
      for (const int32_t b : candidates) {
        const std::string text = baseText(static_cast<size_t>(b));
        for (size_t t = j; t < end; ++t)
          if (const double like = Likeness(LikenessKey(text), LikenessKey(their.Items[t])); like >= ChangedLineLikeness)
            pairs.push_back({like, b, t});
      }
      std::stable_sort(pairs.begin(), pairs.end(), [](const RPair& A, const RPair& B) { return A.Likeness > B.Likeness; });
      for (const RPair& p : pairs) {
        if (pairOfBase[static_cast<size_t>(p.Base)] >= 0 || paired[p.Theirs]) continue;
        pairOfBase[static_cast<size_t>(p.Base)] = static_cast<int32_t>(p.Theirs);
        paired[p.Theirs] = true;
      }
      // One line in place of one, the same but for its words (a caption typed anew): one item.
      if (candidates.size() == 1 && news == 1 && pairOfBase[static_cast<size_t>(candidates[0])] < 0 &&
          SameButWords(baseText(static_cast<size_t>(candidates[0])), their.Items[j])) {
        pairOfBase[static_cast<size_t>(candidates[0])] = static_cast<int32_t>(j);
        paired[j] = true;
      }
    } else {
      // Too many to compare each with each: taken in their order.
      for (size_t k = 0; k < candidates.size() && k < news; ++k) {
        pairOfBase[static_cast<size_t>(candidates[k])] = static_cast<int32_t>(j + k);
        paired[j + k] = true;
      }
    }
    j = end;
  }

  // An item cut and pasted on other days in one version is the item moved: where the other side
  // changed or removed it, the moved item is the one that changed here, and a line of theirs that
  // is an item changed here on other days is that item moved there.
  std::unordered_map<size_t, TDataItem*> movedHere;
  {
    std::vector<std::pair<TDataItem*, std::string>> addedHere;
    bool addedKnown = false;
    std::unordered_multimap<std::string_view, size_t> newThere;
    bool newKnown = false;
    for (const int32_t b : removed) {
      const size_t i = static_cast<size_t>(b);
      if (!changedHere(i)) continue;
      const std::string was = baseText(i);
      if (!itemOf(FBase.IDs[i])) {
        if (!addedKnown) {
          for (const int32_t id : FAdded)
            if (TDataItem* item = itemOf(id)) addedHere.emplace_back(item, ItemLine(item));
          addedKnown = true;
        }
        for (auto& [item, line] : addedHere)
          if (item && LikenessKey(line) == LikenessKey(was) && DatesDiffer(was, line).Only) {
            movedHere.emplace(i, item);
            item = nullptr;
            break;
          }
      }
      if (pairOfBase[i] >= 0) continue;
      if (!newKnown) {
        for (size_t j = 0; j < nt; ++j)
          if (baseOf[j] < 0 && !paired[j]) newThere.emplace(LikenessKey(their.Items[j]), j);
        newKnown = true;
      }
      const auto [from, to] = newThere.equal_range(LikenessKey(was));
      for (auto at = from; at != to; ++at)
        if (!paired[at->second] && DatesDiffer(was, std::string(their.Items[at->second])).Only) {
          pairOfBase[i] = static_cast<int32_t>(at->second);
          paired[at->second] = true;
          break;
        }
    }
  }

  // What each side did to each line of the base decides what the items take.
  std::vector<int32_t> newIDs(nt, 0);
  for (size_t j = 0; j < nt; ++j)
    if (baseOf[j] >= 0) newIDs[j] = FBase.IDs[static_cast<size_t>(baseOf[j])];
  std::vector<std::pair<TDataItem*, size_t>> takeLines;
  // Items that take a line made of both sides' changes (a move of one and the words of the other).
  std::vector<std::pair<TDataItem*, std::string>> joinLines;
  std::vector<TDataItem*> removals;
  // Lines this program noted as they were before its changes, now as theirs has them; and notes
  // of items whose line theirs has no more (an item changed here is one of this program's own).
  std::vector<std::pair<int32_t, std::string>> noteAgain;
  std::vector<int32_t> forget;
  // Items whose line this program wrote that theirs changed or removed, each with that line.
  std::vector<std::pair<RClash, ROwnLine>> ownChanged;
  for (const int32_t b : removed) {
    const size_t i = static_cast<size_t>(b);
    const int32_t id = FBase.IDs[i];
    TDataItem* item = itemOf(id);
    const auto moved = movedHere.find(i);
    TDataItem* here = moved != movedHere.end() ? moved->second : item;
    const int32_t j = pairOfBase[i];
    if (j >= 0) newIDs[static_cast<size_t>(j)] = here ? here->ID() : id;
    const std::string theirLine = j >= 0 ? std::string(their.Items[static_cast<size_t>(j)]) : std::string();
    if (here && !changedHere(i)) {
      // Untouched here: theirs holds.
      if (const auto own = FOwnLines.find(id); own != FOwnLines.end()) {
        if (own->second.Line == FBase.Lines[i])
          ownChanged.emplace_back(RClash{here->GetDisplayName(), j >= 0 ? TClashKind::TakenOver : TClashKind::RemovedOver,
                                         j >= 0 ? NameOfLine(theirLine) : std::string(), std::string(), false},
                                  own->second);
        FOwnLines.erase(own);
      }
      if (j >= 0) takeLines.emplace_back(here, static_cast<size_t>(j));
      else removals.push_back(here);
      forget.push_back(id);
    } else if (here) {
      // The base's item gone here, moved: the moved item stands for it from now on.
      if (here != item) forget.push_back(id);
      const std::string was = baseText(i), ours = ItemLine(here);
      if (j < 0) {
        // Changed here, removed there: this program's stays.
        result.Conflicts.push_back({here->GetDisplayName(), TClashKind::RemovedThere, std::string(), std::string(), TrashHolds(was)});
        if (here == item) forget.push_back(id);
        continue;
      }
      if (ours != theirLine) {
        const RDatesDiffer mine = DatesDiffer(was, ours), there = DatesDiffer(was, theirLine);
        if (mine.Only && !there.Dates) {
          result.Conflicts.push_back({here->GetDisplayName(), TClashKind::MovedHere, NameOfLine(theirLine), DaysOfLine(ours), false});
          joinLines.emplace_back(here, WithDatesOf(theirLine, ours));
        } else if (there.Only && !mine.Dates) {
          result.Conflicts.push_back({here->GetDisplayName(), TClashKind::MovedThere, std::string(), DaysOfLine(theirLine), false});
          joinLines.emplace_back(here, WithDatesOf(ours, theirLine));
        } else {
          result.Conflicts.push_back({here->GetDisplayName(), TClashKind::ChangedBoth, NameOfLine(theirLine), std::string(), false});
        }
      }
      noteAgain.emplace_back(here->ID(), theirLine);
    } else if (j >= 0) {
      // Removed here, changed there: removed it stays.
      const std::string was = baseText(i);
      result.Conflicts.push_back({NameOfLine(was), TClashKind::RemovedHere, NameOfLine(theirLine),
                                  DatesDiffer(was, theirLine).Only ? DaysOfLine(theirLine) : std::string(), false});
      noteAgain.emplace_back(id, theirLine);
    } else {
      forget.push_back(id);
    }
  }
  // A line of this program's that theirs holds as it was written is taken in there: a later change
  // of theirs is no loss of this program's.
  if (!FOwnLines.empty()) {
    std::unordered_set<int32_t> notTaken;
    for (const int32_t b : removed) notTaken.insert(FBase.IDs[static_cast<size_t>(b)]);
    std::erase_if(FOwnLines, [&](const auto& Own) { return !notTaken.count(Own.first); });
  }
  std::vector<size_t> additions;
  for (size_t j = 0; j < nt; ++j)
    if (baseOf[j] < 0 && !paired[j]) additions.push_back(j);
  // The header: theirs where only theirs changed it; where both did, this program's stays.
  const std::string theirHeader(their.Header);
  const bool headerHere = FUseHeader && GetHeader() != FBase.HeaderWritten;
  const bool headerThere = FUseHeader && theirHeader != FBase.Header;
  const bool takeHeader = headerThere && !headerHere;
  if (headerThere && headerHere && theirHeader != GetHeader())
    result.Conflicts.push_back({NameOfLine(GetHeader()), TClashKind::ChangedBoth, NameOfLine(theirHeader), std::string(), false});

  // The version of theirs is kept before anything changes: a copy that cannot be written leaves
  // the items as they were, for the next save to try again.
  if (!result.Conflicts.empty()) KeepOutsideCopy(std::string(), std::string(Theirs), result.Conflicts);
  const size_t changes = takeLines.size() + joinLines.size() + removals.size() + additions.size() + (takeHeader ? 1 : 0);
  result.Applied = changes > 0;
  bool readChanged = false;
  if (changes > 0) {
    // A few items changed or added are heard of one by one, so that the page keeps its marked item;
    // removed items, a new header or many changes are heard of as the book read again.
    const bool oneByOne = removals.empty() && !takeHeader && changes <= ChangesShownOneByOne;
    TDataListList* owner = List();
    const int32_t listNo = GetListNo();
    FApplying = true;
    if (!oneByOne) {
      if (owner) owner->BeginSeting(listNo);
      BeginSeting();
    }
    const auto finish = [&] {
      if (!oneByOne) {
        EndSeting();
        if (owner) owner->EndSeting(listNo);
      }
      FApplying = false;
    };
    try {
      if (takeHeader) TakeHeader(theirHeader);
      for (TDataItem* item : removals) item->Free();
      for (const auto& [item, j] : takeLines) readChanged = SetLine(item, std::string(their.Items[j])) || readChanged;
      for (const auto& [item, line] : joinLines) SetLine(item, line);
      // A new line goes after the item of the line before it in theirs.
      const bool placed = additions.size() <= 4 * ChangesShownOneByOne;
      for (const size_t j : additions) {
        int32_t at = -1;
        for (size_t k = j; placed && k-- > 0;)
          if (TDataItem* before = itemOf(newIDs[k])) {
            at = before->GetIndex() + 1;
            break;
          }
        if (placed && at < 0) at = 0;
        TDataItem* item = AddLine(std::string(their.Items[j]), at);
        if (!item) continue;
        items.emplace(item->ID(), item);
        newIDs[j] = item->ID();
        readChanged = ItemReadChanged(item) || readChanged;
      }
    } catch (...) {
      finish();
      throw;
    }
    finish();
  }
  // The items stand on theirs now.
  for (const int32_t id : forget) FChanged.erase(id);
  for (auto& [id, line] : noteAgain) FChanged[id] = std::move(line);
  if (!movedHere.empty())
    std::erase_if(FAdded, [&](int32_t ID) {
      return std::any_of(movedHere.begin(), movedHere.end(), [&](const auto& M) { return M.second->ID() == ID; });
    });
  FBase.Lines = std::move(theirHashes);
  FBase.IDs = std::move(newIDs);
  FBase.Header = theirHeader;
  if (takeHeader) FBase.HeaderWritten = GetHeader();
  // Lines of theirs that the reading changed: theirs is kept as read before a save rewrites them.
  if (readChanged) FReadAsIs = std::string(Theirs);
  if (!ownChanged.empty()) TellOwnLinesKept(ownChanged);
  if (FOwnLines.empty()) FOwnFiles.clear();
  return result;
}

TDataItem* TFileDataList::AddLine(const std::string& Line, int32_t Index) {
  // Read as the lines of the file are read, inside one change that the listeners hear of whole.
  BeginUpdate(nullptr);
  TDataItem* item = nullptr;
  const TFileDataListStatus status = FFileStatus;
  FFileStatus = fsLoading;
  try {
    item = AddText(Line, 1);
    if (item && Index >= 0) item->SetIndex(Index);
  } catch (...) {
    FFileStatus = status;
    EndUpdate(item);
    throw;
  }
  FFileStatus = status;
  EndUpdate(item);
  return item;
}

bool TFileDataList::SetLine(TDataItem* Item, const std::string& Line) {
  // Read by a list that reads lines for this one, where the list has such: with its defaults.
  const TFileDataListStatus status = FFileStatus;
  FFileStatus = fsLoading;
  TOwned<TFileDataList> reader = NewLineReader();
  FFileStatus = status;
  if (!reader) {
    Item->SetText(Line);
    return false;
  }
  reader->FFileStatus = fsLoading;
  reader->BeginSeting();
  TDataItem* read = reader->AddText(Line, 1);
  const bool changed = read && reader->ItemReadChanged(read);
  if (read) Item->Assign(read);
  reader->EndSeting();
  reader->FFileStatus = fsNone;
  return changed;
}

std::string TFileDataList::NameOfLine(const std::string& Line) {
  TOwned<TDataItem> item(CreateItem());
  try {
    item->SetText(Line);
  } catch (const std::exception&) {
    return Line;
  }
  const std::string name = item->GetDisplayName();
  return name.empty() ? Line : name;
}

void TFileDataList::KnowBase(std::string_view Text, bool HeaderRead) {
  FChanged.clear();
  FAdded.clear();
  FBase.Lines.clear();
  FBase.IDs.clear();
  FBase.Header.clear();
  FBase.HeaderWritten = FUseHeader ? GetHeader() : std::string();
  bool first = true;
  ForEachLine(Text, [&](const char* Line, size_t Length) {
    if (first && HeaderRead) FBase.Header.assign(Line, Length);
    else FBase.Lines.push_back(LineHash(std::string_view(Line, Length)));
    first = false;
  });
  FBase.Valid = FBase.Lines.size() == FItems.size();
  if (!FBase.Valid) {
    FBase.Lines.clear();
    return;
  }
  FBase.IDs.reserve(FItems.size());
  for (const TDataItem* item : FItems) FBase.IDs.push_back(item->ID());
}

void TFileDataList::KeepReplacedChange() {
  // A write that reached the file the last save replaced after that save looked at it (another
  // program had it open): the list holds that file open, whatever was put in its place since.
  RFileStamp stamp;
  if (FReplaced.GetStamp(stamp) && !stamp.SameWrite(FReplacedStamp)) {
    try {
      const std::string bytes = FReplaced.Bytes();
      if (std::hash<std::string_view>{}(bytes) != FReplacedDigest) KeepOutsideCopy(std::string(), bytes, {});
    } catch (const std::exception&) {
      // Unreadable: nothing is there to keep.
    }
  }
  FReplaced.Release();
}

bool TFileDataList::ReplacedByOther(const std::string& Backup, const RFileStamp& Replaced, std::string& Bytes) {
  // Nothing replaced (the file had been removed), or a file of a name the list did not know.
  RFileStamp kept;
  if (Replaced.Size < 0 || FDiskName != FFileName || !GetFileStamp(Backup, kept) || kept.Device != Replaced.Device ||
      kept.Inode != Replaced.Inode)
    return false;
  size_t digest = FDiskDigest;
  bool other = false;
  if (!kept.SameWrite(FDiskStamp)) {
    try {
      Bytes = TFileBytes(Backup).Text();
    } catch (const std::exception&) {
      return false;
    }
    digest = std::hash<std::string_view>{}(Bytes);
    other = digest != FDiskDigest;
  }
  FReplacedStamp = kept;
  FReplacedDigest = digest;
  FReplaced.Hold(Backup, kept);
  return other;
}

void TFileDataList::KeepOutsideCopy(const std::string& Source, const std::string& Bytes, const std::vector<RClash>& Items) {
  if (Items.empty() && HoldsEveryLineOf(Bytes)) return;
  // A copy for every version kept, named with the moment it was kept: a person who looks for the
  // moment of a change finds its lines there and nowhere else. Only where a version of an item
  // would be lost: a move joined with a change, or an item the other removed, loses nothing.
  std::string copy;
  if (Items.empty() || std::any_of(Items.begin(), Items.end(), [](const RClash& C) { return ClashInCopy(C.Kind); })) {
    // A copy whose write failed is tried again under the name it was told with.
    if (!FOutsideCopyUnwritten || FOutsideCopy.empty() || FileExists(FOutsideCopy))
      FOutsideCopy = DatedCopyName(BackupPath(), FFileName, OutsideCopyWords);
    FOutsideCopyUnwritten = true;
    ForceDirectories(BackupPath());
    if (Source.empty()) SaveFileSafely(FOutsideCopy, Bytes, std::string(), false);
    else KeepFileAt(Source, FOutsideCopy, Bytes);
    FOutsideCopyUnwritten = false;
    copy = FOutsideCopy;
  }
  ReportOutsideChange(OnOutsideChangeKept, this, copy, Items);
}

void TFileDataList::NoteOwnLines(size_t File) {
  if (FOwnLines.empty()) FOwnFiles.clear();
  if (FChanged.empty() && FAdded.empty() && FOwnLines.empty()) return;
  // A copy of one of the last files this program wrote is told; one of an older file is not looked for.
  if (FOwnFiles.size() >= 64) FOwnFiles.erase(FOwnFiles.begin());
  FOwnFiles.push_back(File);
  std::unordered_set<int32_t> own(FAdded.begin(), FAdded.end());
  for (const auto& [id, line] : FChanged) {
    own.insert(id);
    FOwnLines.erase(id);
  }
  for (TDataItem* item : FItems)
    if (own.count(item->ID())) FOwnLines[item->ID()] = {LineHash(ItemLine(item))};
}

void TFileDataList::TellOwnLinesKept(std::vector<std::pair<RClash, ROwnLine>>& Clashes) {
  // The copies another program kept of this book that are files this program wrote.
  std::string title;
  ExtractFileBaseName(FFileName, title);
  const std::string head = title + "（" + OutsideCopyWords + " ";
  std::vector<std::pair<std::string, std::vector<RClash>>> told;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(NativeFileName(BackupPath()), ec)) {
    const std::string name = SystemFileName(entry.path().filename().string());
    if (!name.starts_with(head) || !name.ends_with(ExtractFileExt(FFileName))) continue;
    std::unordered_set<size_t> lines;
      try {
      const TFileBytes copy(BackupPath() + name);
      if (std::find(FOwnFiles.begin(), FOwnFiles.end(), std::hash<std::string_view>{}(copy.Text())) == FOwnFiles.end())
        continue;
      ForEachLine(copy.Text(), [&](const char* Line, size_t Length) { lines.insert(LineHash(std::string_view(Line, Length))); });
    } catch (const std::exception&) {
      continue;
    }
    std::vector<RClash> found;
    std::erase_if(Clashes, [&](std::pair<RClash, ROwnLine>& C) {
      if (!lines.count(C.second.Line)) return false;
      found.push_back(std::move(C.first));
      return true;
    });
    if (!found.empty()) told.emplace_back(BackupPath() + name, std::move(found));
    if (Clashes.empty()) break;
  }
  for (const auto& [copy, items] : told) ReportOutsideChange(OnOutsideChangeKept, this, copy, items);
}

std::string TFileDataList::FileText(const std::string& Header) {
  std::string text = Header.empty() ? Header : Header + "\r\n";
  text += GetTexts()->GetText();
  return text;
}

bool TFileDataList::SameButWords(std::string_view A, std::string_view B) const {
  const std::string_view keyA = LikenessKey(A), keyB = LikenessKey(B);
  const size_t startA = static_cast<size_t>(keyA.data() - A.data()), startB = static_cast<size_t>(keyB.data() - B.data());
  return A.substr(0, startA) == B.substr(0, startB) && A.substr(startA + keyA.size()) == B.substr(startB + keyB.size());
}

bool TFileDataList::HoldsEveryLineOf(std::string_view Bytes) {
  std::string text = FileText(FUseHeader ? GetHeader() : std::string());
  return !AddMissingLines(text, Bytes);
}

void TFileDataList::KeepReadAsIs(const std::string& Text) {
  if (FReadAsIs.empty() || Text == FReadAsIs) return;
  ForceDirectories(BackupPath());
  SaveFileSafely(DatedCopyName(BackupPath(), FFileName, ReadCopyWords), FReadAsIs, std::string(), false);
  FReadAsIs.clear();
  FReadAsIs.shrink_to_fit();
}

bool TFileDataList::SaveUnsaved() { return !FModified || FFileName.empty() || SaveTelling(true, true); }

bool TFileDataList::SaveTelling(bool TellAgain, bool MayMerge) {
  try {
    return Save(std::string(), MayMerge);
  } catch (Exception& e) {
    // Every keystroke of a failing book would say the same again: once while the cause lasts.
    if (TellAgain || e.Message() != FToldSaveError) {
      FToldSaveError = e.Message();
      ReportSaveError(OnSaveError, this, e.Message());
    }
    return false;
  }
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

bool ClashInCopy(TClashKind Kind) {
  switch (Kind) {
    case TClashKind::ChangedBoth:
    case TClashKind::RemovedHere:
    case TClashKind::TakenOver:
    case TClashKind::RemovedOver:
      return true;
    case TClashKind::RemovedThere:
    case TClashKind::MovedThere:
    case TClashKind::MovedHere:
      break;
  }
  return false;
}

std::string ClashText(const RClash& Clash) {
  const std::string item = "「" + Clash.Item + "」";
  switch (Clash.Kind) {
    case TClashKind::ChangedBoth:
      return "両方のプログラムで書き換えられた予定 " + item +
             " は、このプログラムでの内容を予定帳に残しました。ほかのプログラムが書いた内容は、次のファイルに残してあります。";
    case TClashKind::RemovedThere:
      return "このプログラムで書き換えた予定 " + item +
             " は、ほかのプログラムで削除されていました。このプログラムでの内容を予定帳に残しました" +
             (Clash.InTrash ? "（削除される前の内容は、ゴミ箱にもあります）。" : "。");
    case TClashKind::RemovedHere:
      return "このプログラムで削除した予定 " + item + " は、ほかのプログラムで" +
             (Clash.Day.empty() ? "「" + Clash.Other + "」に書き換えられて" : " " + Clash.Day + " に移されて") +
             "いました。予定帳からは削除したままです。ほかのプログラムが書いた内容は、次のファイルに残してあります。";
    case TClashKind::MovedThere:
      return "このプログラムで書き換えた予定 " + item + " は、ほかのプログラムで " + Clash.Day +
             " に移されていました。移された予定を、このプログラムで書き換えた内容にしました。";
    case TClashKind::MovedHere:
      return "このプログラムで " + Clash.Day + " に移した予定 " + item + " は、ほかのプログラムで「" + Clash.Other +
             "」に書き換えられていました。移した予定を、ほかのプログラムで書き換えた内容にしました。";
    case TClashKind::TakenOver:
      return "このプログラムで書き換えた予定 " + item + " は、ほかのプログラムで「" + Clash.Other +
             "」に書き換えられました。このプログラムでの内容は、次のファイルに残してあります。";
    case TClashKind::RemovedOver:
      return "このプログラムで書き換えた予定 " + item +
             " は、ほかのプログラムで削除されました。このプログラムでの内容は、次のファイルに残してあります。";
  }
  return item;
}

std::string OutsideChangeKeptText(const std::string& FileName, const std::string& CopyName,
                                  const std::vector<RClash>& Items) {
  std::string text = "予定帳 \"" + FileName + "\" は、開いている間にほかのプログラムでも書き換えられていました。\r\n\r\n";
  if (Items.empty())
    text += "このプログラムでの変更を保存しました。ほかのプログラムが書いた内容は、そのまま次のファイルに残してあります。";
  for (size_t k = 0; k < Items.size(); ++k) text += (k ? "\r\n" : "") + ClashText(Items[k]);
  if (!CopyName.empty()) text += "\r\n\r\n" + CopyName;
  return text;
}

std::string OutsideChangeKeptTextOf(TObject* Sender, const std::string& CopyName, const std::vector<RClash>& Items) {
  auto* list = dynamic_cast<TFileDataList*>(Sender);
  return OutsideChangeKeptText(list ? list->FileName() : std::string(), CopyName, Items);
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
  List->OnOutsideChangeKept = [this](TObject* sender, const std::string& copy, const std::vector<RClash>& items) {
    ReportOutsideChange(OnOutsideChangeKept, sender, copy, items);
  };
  List->OnOutsideChangeMerged = [this](TObject* sender) {
    if (OnOutsideChangeMerged) OnOutsideChangeMerged(sender);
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

void TFileDataListList::ReadFilesAgain(TStrings* Names, bool Append, const std::string& Ext, bool KeepMissing) {
  std::vector<std::string> files;
  for (int32_t i = 0; Names && i < Names->GetCount(); ++i) files.push_back(Names->Get(i) + Ext);
  const auto place = [&](const std::string& FileName) {
    const auto at = std::find(files.begin(), files.end(), FileName);
    return at == files.end() ? SIZE_MAX : static_cast<size_t>(at - files.begin());
  };
  BeginSeting(-1);
  try {
    if (!Append) {
      for (int32_t i = Count() - 1; i >= 0; --i)
        if (!GetList(i)->Modified() && place(GetList(i)->FileName()) == SIZE_MAX) Close(i);
      ClearUnopened();
    }
    // With Append the lists read take the places that closing and opening them again would give
    // them: after the others, in the order of the names.
    std::vector<const TFileDataList*> read;
    for (size_t k = 0; k < files.size(); ++k) {
      const int32_t at = IndexOfFile(files[k]);
      std::string reason;
      if (at < 0) {
        if (OpenFile(Names->Get(static_cast<int32_t>(k)), true, Ext, reason)) {
          read.push_back(GetList(Count() - 1));
          continue;
        }
        if (reason.empty() && KeepMissing && !IsOpen(files[k])) reason = FileNotFoundReason;
      } else if (GetList(at)->Modified()) {
        continue;
      } else if (ReadAgainUnlessStopped(at, reason, files, k + 1)) {
        read.push_back(GetList(at));
        continue;
      } else {
        Close(at);
        if (reason == FileNotFoundReason && !KeepMissing) reason.clear();
      }
      if (!reason.empty()) KeepUnopened(files[k], reason);
    }
    for (const TFileDataList* list : Append ? read : std::vector<const TFileDataList*>{}) {
      for (int32_t i = 0; i + 1 < Count(); ++i)
        if (GetList(i) == list) Exchange(i, i + 1);
    }
    if (!Append) {
      // The lists in the order of the names; lists kept with their changes after them, as they stood.
      for (int32_t target = 0; target < Count(); ++target) {
        int32_t first = target;
        for (int32_t i = target + 1; i < Count(); ++i)
          if (place(GetList(i)->FileName()) < place(GetList(first)->FileName())) first = i;
        for (int32_t i = first; i > target; --i) Exchange(i, i - 1);
      }
    }
  } catch (...) {
    EndSeting(-1);
    throw;
  }
  EndSeting(-1);
}

bool TFileDataListList::ReadAgainUnlessStopped(int32_t Index, std::string& Reason, const std::vector<std::string>& Files,
                                               size_t From) {
  try {
    return ReadAgain(Index, Reason);
  } catch (const EAbort& e) {
    // The files not read yet that are not open stay among the unopened ones, as the files a stop
    // leaves unopened at a start do: they are still the user's.
    for (size_t k = From; k < Files.size(); ++k)
      if (!IsOpen(Files[k])) KeepUnopened(Files[k], e.what());
    throw;
  }
}

bool TFileDataListList::ReadAgain(int32_t Index, std::string& Reason) {
  TFileDataList* list = GetList(Index);
  const std::string fileName = list->FileName();
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(NativeFileName(FPath + fileName), ec))) {
    Reason = FileNotFoundReason;
    return false;
  }
  Reason = FileReadProblem(FPath + fileName);
  if (!Reason.empty()) return false;
  try {
    ReportWorkProgress(fileName);
    if (!list->LoadFromFile(fileName)) {
      Reason = FileNotFoundReason;
      return false;
    }
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    Reason = e.what();
    return false;
  }
  // The steps recorded on the items read before are of no use on the items read now.
  UndoForgetList(list);
  ForgetUnopened(fileName);
  return true;
}

bool TFileDataListList::IsOpen(const std::string& FileName) const { return IndexOfFile(FileName) >= 0; }

int32_t TFileDataListList::IndexOfFile(const std::string& FileName) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (GetList(i)->FileName() == FileName) return i;
  return -1;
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
