// File data lists: a data list kept as a text file of one line per item, optionally after a
// header line, with one backup generation in "Backup/", a modified flag, saving after every change
// and undo recording; and the list of the open files of one folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/model/DataListLists.h"
#include "platform/system/SysUtils.h"

class TFileDataList;

// The extension of the book files, with its dot.
extern std::string DataFileExt;

// Fired when a save that nobody called directly (the save after a change) failed; the list stays
// modified and the file on disk as it was, so the next change or save tries again. A failure for
// the same reason as the one before is not fired again: the person hears of it once while the
// cause lasts.
using TFileErrorEvent = std::function<void(TObject* Sender, const std::string& Message)>;

// What became of an item that both programs touched since they last had the same version of a
// book (this program's and the other's words each as a caption, for the person).
enum class TClashKind : uint8_t {
  // Both changed it: this program's version stays, the other's is in the copy.
  ChangedBoth,
  // Changed here, removed there: this program's version stays (InTrash: the trash book holds the
  // item as it was before).
  RemovedThere,
  // Removed here, changed (or moved: Day) there (Other: the other's words): removed it stays, the
  // other's version is in the copy.
  RemovedHere,
  // Changed here, moved to another day there (Other: the day): the moved item has this program's
  // words.
  MovedThere,
  // Moved here to another day (Other: the day), changed there: the moved item has the other's
  // words.
  MovedHere,
  // This program's change, saved before, met a change of the other's there, whose save came later:
  // the book holds the other's version now (Other: its words), this program's is in the copy that
  // program kept. Told at the look or save that finds it.
  TakenOver,
  // The same where the other program removed the item: this program's version is in the copy.
  RemovedOver,
};

struct RClash {
  // The item as this program knew it.
  std::string Item;
  TClashKind Kind = TClashKind::ChangedBoth;
  // The other program's words for it, where they are told.
  std::string Other;
  // The days a move took it to (RemovedHere: the other program moved it).
  std::string Day;
  bool InTrash = false;
  bool operator==(const RClash&) const = default;
};

// Whether the copy told with a clash of Kind holds a version of the item.
bool ClashInCopy(TClashKind Kind);

// Fired where another program's changes met this program's on the same items, or where the list
// kept a version of its file that another program wrote. CopyName names the copy kept beside the
// backups (a new one each time, named with the moment it was kept), empty where none was needed
// (no version of an item is lost), or, for TakenOver and RemovedOver, the copy the other program
// kept of this one's version. Items says what became of each item. Without items the other version
// could not be merged (the file could not be told apart line by line, or it was written in the
// middle of a save twice over) and the copy holds all of it.
using TOutsideChangeEvent =
    std::function<void(TObject* Sender, const std::string& CopyName, const std::vector<RClash>& Items)>;

// An item of a file data list; everything it tells about its file it reads through its list.
class TFileDataItem : public TDataListItemItem {
public:
  using TDataListItemItem::TDataListItemItem;

  std::string Path() const;
  std::string FileName() const;
  bool IsReadOnly() const;
  TFileDataList* FileDataList() const;
  // The number of the item's file among the open files; -1 without one.
  int32_t GetFileNo() const { return GetListNo(); }
  // Moves the item to the file numbered Value.
  virtual void SetFileNo(int32_t Value);
};

// How files are kept: line 0 is a header, the previous file goes to "Backup/" on every save,
// changes are recorded for undo. A list of files hands its flags to every list it makes.
class TFileDataFlags {
public:
  explicit TFileDataFlags(bool UseUndo) : FUseUndo(UseUndo) {}

  bool UseHeader() const { return FUseHeader; }
  void SetUseHeader(bool Value) { FUseHeader = Value; }
  bool UseBackup() const { return FUseBackUp; }
  void SetUseBackup(bool Value) { FUseBackUp = Value; }
  bool UseUndo() const { return FUseUndo; }
  void SetUseUndo(bool Value) { FUseUndo = Value; }

protected:
  bool FUseHeader = true;
  bool FUseBackUp = true;
  bool FUseUndo;
};

enum TFileDataListStatus { fsNone = 0, fsLoading = 1, fsSaving = 2 };

// What the last read of a file found damaged, and kept or mended: bits of a set.
enum TReadMend : uint8_t {
  rmNoHeader = 1,         // the first line was no header line: the default header stands in
  rmUnendedLastLine = 2,  // the last line has no line end (a file cut short shows so)
  rmZeroBytes = 4,        // nothing but zero bytes, as a file a crash left unwritten
  rmOpenLastLine = 8,     // the last line, without a line end, leaves a quoted text open: cut short
};

class TFileDataList : public TDataListItem, public TFileDataFlags {
public:
  explicit TFileDataList(TDataItemClass DataItemClass);
  TFileDataList();
  void BeforeDestruction() override;

  TFileDataItem* Add(const std::string& S) override;
  virtual std::string GetHeader();
  virtual void SetHeader(const std::string& S);
  TDataItem* AddText(const std::string& S, int32_t LineIndex) override;
  TStrings* GetCommaTexts() override;

  // False for an empty name or a missing file. A file that cannot be read, or holds a line the
  // items refuse, raises Exception and leaves the list as it was.
  bool LoadFromFile(const std::string& FileName);
  // Writes the whole file under FileName, or the current name when it is empty; false without a
  // folder or a name. The new content goes to a temporary file first and replaces the file only
  // once it is complete, after the previous file went to the backup folder. A failure raises
  // Exception and leaves the file, its backup and the modified flag set.
  bool SaveToFile(const std::string& FileName);
  // Why the last save failed (the message of its error); empty after a save that succeeded.
  const std::string& SaveError() const { return FSaveError; }
  // Whether another program rewrote the file since the list last read or wrote it; false while
  // the list knows no file under its name, or finds none there. Bytes gets the file as it is.
  bool ChangedOnDisk(std::string* Bytes = nullptr);
  // The same, with Stamp getting the stamp the file had when it was looked at (before it was read).
  bool ChangedOnDisk(std::string* Bytes, RFileStamp& Stamp);
  // Takes in another program's rewrite of the file where the list holds no change that a save
  // could not write; true when it did. Where the list knows the version its items stand on, the
  // changes of the other program are applied to the items (the items that stay are the same
  // objects, the history keeps its steps); otherwise, or where most of the file changed, the file is
  // read anew and the history forgets the list's steps, which name items no longer there.
  bool ReloadIfChangedOutside();
  // Whether the file the list last read or wrote is no longer under its name (another program
  // removed or renamed it) while its folder is still there.
  bool GoneFromDisk() const;
  // For a list without items that is to make its file: nothing is under its name yet, so that a
  // file another program puts there first is merged into the items before the list's save writes
  // it (two programs that make the trash book at once).
  void KnowNoFile();

  const std::string& Path() const { return FPath; }
  // Only the folder's name: nothing is made on the disk. A folder that is not there (moved away
  // while the program runs) is never made anew by the list: its saves fail, saying why.
  void SetPath(const std::string& Value);
  const std::string& FileName() const { return FFileName; }
  // Only the name: the file on disk is not touched.
  void SetFileName(const std::string& Value) { FFileName = Value; }
  std::string FileNameWithPath() const { return FPath + FFileName; }
  std::string BackupPath() const;
  // The file name without folder and extension.
  std::string FileTitle() const;
  bool SameTitle(const std::string& S) override;

  bool IsReadOnly() const { return FIsReadOnly; }
  bool Modified() const { return FModified; }
  // A list holding changes that its last save could not write is saved once more; a failure goes
  // to OnSaveError (or to the person) as after a change, even when it was told before. True when
  // nothing is left unsaved. For the moment before a list is closed or read again.
  bool SaveUnsaved();
  // Ignored inside a batch.
  void SetModified(bool Value);
  // Never loaded from or saved to a file. (Named so that it does not hide the New<T> factory.)
  bool GetNew() const { return FNew; }
  TFileDataListStatus FileStatus() const { return FFileStatus; }
  // What the last read found damaged (TReadMend bits); 0 for a whole file.
  uint8_t ReadMends() const { return FReadMends; }
  void AddReadMend(TReadMend Mend) { FReadMends |= Mend; }
  bool AutoSave() const { return FAutoSave; }
  void SetAutoSave(bool Value) { FAutoSave = Value; }

  void ItemChanging(TDataItem* Item) override;
  // Records the edit, then saves the file (or marks the list modified) before the listeners hear
  // of the change.
  void ItemChanged(TDataItem* Item) override;

  // A file of MinBytes or more has its lines read on Threads threads side by side (0: as many as
  // the process has cores) where the list can read lines apart (NewLineReader).
  void SetLineReaders(int32_t Threads, size_t MinBytes) {
    FReaderThreads = Threads;
    FReadApartFrom = MinBytes;
  }

  TNotifyEvent OnModified;
  TFileErrorEvent OnSaveError;
  // Without a handler the person is told through the file messages.
  TOutsideChangeEvent OnOutsideChangeKept;
  // Fired by a save that found another program's version of the file and merged it into the list
  // (its items show the other program's changes now) before it wrote the result.
  TNotifyEvent OnOutsideChangeMerged;

protected:
  void SetingDone() override;
  void ItemAdded(TDataItem* Item) override;
  void ItemRemoved(TDataItem* Item) override;
  // A list of the same kind that makes an item of a line exactly as this list's AddText does (for
  // a line after the header), for one thread of those that read a large file's lines side by side;
  // null where the lines are read one after another on the list's own thread.
  virtual TOwned<TFileDataList> NewLineReader() { return nullptr; }
  // Whether the last read had to change lines (they would be written otherwise than the file
  // holds them): the file as it was read is then kept beside the backups before the first save
  // that writes it otherwise.
  virtual bool ReadChangedLines() const { return false; }
  // The line Item is written as in the file.
  virtual std::string ItemLine(TDataItem* Item) { return Item->GetText(); }
  // Whether Line, the first line of a file, is read as its header (with UseHeader).
  virtual bool TakesAsHeader(const std::string& /*Line*/) const { return true; }
  // Gives the list the header Header of another program's version, the items taking its defaults.
  virtual void TakeHeader(const std::string& Header) { SetHeader(Header); }
  // Whether reading the line of Item, an item read from another program's version, changed it.
  virtual bool ItemReadChanged(TDataItem* /*Item*/) const { return false; }
  // The part of Line that tells which item it is, for the person (a caption): two lines whose
  // parts are alike are taken for one item changed.
  virtual std::string_view LikenessKey(std::string_view Line) const { return Line; }
  // How the item of line B stands to that of line A in its dates: whether they differ, and whether
  // nothing else does (B is A moved to other days). Lists whose items have no dates: never.
  struct RDatesDiffer {
    bool Dates = false;
    bool Only = false;
  };
  virtual RDatesDiffer DatesDiffer(const std::string& /*A*/, const std::string& /*B*/) { return {}; }
  // Line with the dates of the line Dated; the days of Line for the person.
  virtual std::string WithDatesOf(const std::string& Line, const std::string& /*Dated*/) { return Line; }
  virtual std::string DaysOfLine(const std::string& /*Line*/) { return std::string(); }
  // Whether the trash, where this list's removed items go, holds the item of Line (by its words).
  virtual bool TrashHolds(const std::string& /*Line*/) { return false; }

private:
  // The version of the file the items stand on, the one the list read, wrote or merged last: the
  // hash of every item line in the order of the file, the ID of the item each line was read as or
  // written from, and the header as the file held it and as the list wrote it then.
  struct RBase {
    std::vector<size_t> Lines;
    std::vector<int32_t> IDs;
    std::string Header;
    std::string HeaderWritten;
    // Every line of the version is one item: another program's version can be merged line by line.
    bool Valid = false;
  };
  // A line of an item that this program changed or added, as a save wrote it: its hash.
  struct ROwnLine {
    size_t Line;
  };
  // What merging another program's version did.
  struct RMerged {
    // Merged: not too many changes to take one by one.
    bool Done = false;
    // The items show some change of the other program's now.
    bool Applied = false;
    // The items both programs changed (or one changed and the other removed or moved).
    std::vector<RClash> Conflicts;
  };

  bool RecordsUndo() const { return FUseUndo && !GetSeting() && !FApplying; }
  // The items read from the lines of Text, in place of the ones there, as SetTexts does.
  void SetLines(std::string_view Text);
  // SetLines' reading of a large file side by side; false, with nothing read, where it is read one
  // line after another.
  bool ReadLinesApart(std::string_view Text);
  // Saves the list; a failure goes to OnSaveError, but once only while the same cause lasts
  // unless TellAgain. False when it failed, or when the save waits for MayMerge (see Save).
  bool SaveTelling(bool TellAgain, bool MayMerge);
  // SaveToFile. Where another program rewrote the file since the list last read or wrote it, its
  // version is merged into the items first: without MayMerge (while the listeners of a change have
  // not heard of it yet) nothing is written then, the list stays modified and FMergeWaiting set,
  // and false is the result. The folder's turn is held from the look at the file to the write, so
  // that no save of another program comes between; a write of another program that lands while the
  // save runs is found in the file the save replaced and merged the same way, and written again.
  bool Save(const std::string& FileName, bool MayMerge);
  // Before a save: merges another program's version (one found in place of the file a save
  // replaced, or the file as it is now, where another program rewrote it) into the items; false
  // where one is there but MayMerge is not given. A version that cannot be merged is kept whole
  // beside the backups and told (raising Exception when it cannot be kept).
  bool MergeOutside(bool MayMerge);
  // Merges Theirs, another program's version of the file, into the items: its changes since the
  // version the items stand on are applied, but not to items this program changed or removed
  // since (these are named among the conflicts); the version Theirs keeps beside the backups is
  // kept and told where there are conflicts. The items then stand on Theirs. Nothing is done where
  // more than MostChanges lines of the two versions differ.
  RMerged MergeIn(std::string_view Theirs, size_t MostChanges);
  // Whether Theirs can be merged: the list knows the version its items stand on, and Theirs is no
  // file cut short or left empty by a write still under way.
  bool CanMerge(std::string_view Theirs) const;
  // A new item read from Line as the list reads its item lines, placed at Index (at the end where
  // it is negative); listeners hear of it once it is whole.
  TDataItem* AddLine(const std::string& Line, int32_t Index);
  // Gives Item the values of Line read as the list reads its item lines; Item stays the object.
  // Whether reading the line changed it.
  bool SetLine(TDataItem* Item, const std::string& Line);
  // The name of the item Line is, for the person.
  std::string NameOfLine(const std::string& Line);
  // Notes the line of Item before this program's first change of it since the version the items
  // stand on.
  void NoteChange(TDataItem* Item);
  // The items stand on the version Text that the list read (HeaderRead: with the header as its
  // first line) or wrote; no change of this program's since.
  void KnowBase(std::string_view Text, bool HeaderRead);
  // Before a save over the file the list knows: the file the last save replaced is kept whole
  // beside the backups and told where a write reached it after that save.
  void KeepReplacedChange();
  // After a save that replaced the file Replaced, now at Backup: whether that was not the file the
  // list knew (another program wrote it while the save ran); Bytes then gets it.
  bool ReplacedByOther(const std::string& Backup, const RFileStamp& Replaced, std::string& Bytes);
  // Keeps a version another program wrote under a dated name beside the backups and tells of it
  // with the conflicting Items: the file Source, where given, else the Bytes; or adds its lines to
  // the copy kept before. A version without conflicts whose every line the list holds (the header
  // too) loses nothing and is neither kept nor told.
  void KeepOutsideCopy(const std::string& Source, const std::string& Bytes, const std::vector<RClash>& Items);
  // Tells of the items of Clashes (TakenOver, RemovedOver), each with the line this program wrote
  // of it: where another program kept a file this program wrote since in a copy in the backup
  // folder (its save met changes of this program's there), that copy is named with them.
  void TellOwnLinesKept(std::vector<std::pair<RClash, ROwnLine>>& Clashes);
  // After a save that wrote the file of the digest File: notes the lines of the items this program
  // changed or added since the version they stood on.
  void NoteOwnLines(size_t File);
  // Whether the lines A and B differ in the part that tells which item they are (LikenessKey) alone.
  bool SameButWords(std::string_view A, std::string_view B) const;
  // The file the list writes: Header (the list's header, or empty without one) and the item lines.
  std::string FileText(const std::string& Header);
  // Whether the list as it writes its file holds every line of Bytes (as often as Bytes does).
  bool HoldsEveryLineOf(std::string_view Bytes);
  // Before a save that writes Text: the file as it was read, where reading it changed lines and
  // Text is not that file, is kept under a dated name beside the backups, once.
  void KeepReadAsIs(const std::string& Text);
  // The file FileName as the list has just read or written it: its stamp (taken before it was
  // read, or after it was written) and its bytes.
  void KnowDisk(const std::string& FileName, bool Found, const RFileStamp& Stamp, std::string_view Bytes);

  std::string FPath;
  std::string FFileName;
  std::string FHeader;
  std::string FSaveError;
  // The failure of a save after a change that was last reported; empty after a save that succeeded.
  std::string FToldSaveError;
  bool FIsReadOnly = false;
  bool FModified = false;
  bool FNew = true;
  TFileDataListStatus FFileStatus = fsNone;
  uint8_t FReadMends = 0;
  bool FAutoSave = false;
  int32_t FReaderThreads = 0;
  // Eight megabytes are some quarter of a million lines, a third of a second's work on one thread.
  // A smaller file is read on its own thread: the stores of each reading thread begin a block of
  // two megabytes for every kind of object, which would weigh more than the time saved.
  size_t FReadApartFrom = size_t{8} << 20;
  // The file as the list last read or wrote it: its name (empty while it knows none), its stamp
  // and a digest of its bytes.
  std::string FDiskName;
  RFileStamp FDiskStamp;
  size_t FDiskDigest = 0;
  // The file the last save replaced (its backup), held open, as that save left it.
  TFileHold FReplaced;
  RFileStamp FReplacedStamp;
  size_t FReplacedDigest = 0;
  // The copy of another program's version this list kept last; a copy whose write failed keeps its
  // name for the next try.
  std::string FOutsideCopy;
  bool FOutsideCopyUnwritten = false;
  RBase FBase;
  // The items this program changed or removed since the version they stand on, by ID, each with
  // its line before this program's first change; the items added since are those not in FBase.
  std::unordered_map<int32_t, std::string> FChanged;
  // The items this program added since the version they stand on (while they stand on a known one).
  std::vector<int32_t> FAdded;
  // The lines of items this program changed or added that its saves wrote, by ID; until another
  // program's version changes them (told then, where that program kept them in a copy) or the file
  // is read anew.
  std::unordered_map<int32_t, ROwnLine> FOwnLines;
  // The digests of the files this program wrote while it noted lines of its own (the last ones).
  std::vector<size_t> FOwnFiles;
  // Another program's changes are being applied: no undo steps, no saves, nothing noted as a
  // change of this program's.
  bool FApplying = false;
  // A save after a change found another program's version: it is merged and saved once the
  // listeners heard of the change.
  bool FMergeWaiting = false;
  // Another program's version found in place of the file a save replaced, still to be merged, and
  // whether there is one.
  std::string FPendingVersion;
  bool FHasPending = false;
  // The file as the list read it, kept only where the reading changed lines, until it is kept
  // beside the backups.
  std::string FReadAsIs;
};

// The reason of a file asked to open that is not there.
extern const char* const FileNotFoundReason;

// A file that was asked to open but could not be, and why (in words for the user).
struct RUnopenedFile {
  std::string FileName;
  std::string Reason;
};

// The text of a box that names files that could not be opened, each with its reason.
std::string UnopenedFilesText(const std::vector<RUnopenedFile>& Files);
// The text of a box that tells that a change of the book FileName could not be saved, and why.
std::string SaveFailedText(const std::string& FileName, const std::string& Reason);
// The same for the book Sender that reported the failure; Reason alone where Sender is no book.
std::string SaveFailedTextOf(TObject* Sender, const std::string& Reason);
// The text of a box that tells that another program had rewritten the book FileName: what became
// of each of Items, and the copy CopyName; without Items, that the other's version was kept whole
// at CopyName when this program saved its own.
std::string OutsideChangeKeptText(const std::string& FileName, const std::string& CopyName,
                                  const std::vector<RClash>& Items = {});
// The same for the book Sender.
std::string OutsideChangeKeptTextOf(TObject* Sender, const std::string& CopyName,
                                    const std::vector<RClash>& Items = {});
// What became of one item, in a sentence for the person ("次のファイル" is the copy named after it).
std::string ClashText(const RClash& Clash);

// Where a whole version of a file is kept beside the backups, in Folder: the file's title, What it
// is and when, so that it sorts beside the file's backup and says what it is; a name no file has.
std::string DatedCopyName(const std::string& Folder, const std::string& FileName, const std::string& What);
// What a copy of a file as it was read is (a book whose lines the reading changed, a settings
// file read in part).
extern const char ReadCopyWords[];

// Removes from the backup folder BackupFolder the copies of books (other programs' versions, books
// as they were read) that a program killed while it wrote them left half written.
void RemoveHalfWrittenCopies(const std::string& BackupFolder);

// The open files of one folder, opened, found, renamed and closed by name.
class TFileDataListList : public TDataListList, public TFileDataFlags {
public:
  TFileDataListList(TDataListItemClass DataListItemClass, TDataItemClass DataItemClass);

  // A new member list with this object's folder and flags.
  TFileDataList* Add();
  TFileDataList* GetList(int32_t Index) const;
  TFileDataList* Lists(int32_t Index) const { return GetList(Index); }
  // The file names and the titles of the lists, in order; owned by this object and overwritten
  // by the next call.
  TStrings* FileNames();
  TStrings* FileTitles();
  // The list found by title or by file name; null when none.
  TFileDataList* FindList(const std::string& Title);
  // Opens the file Name + Ext of the folder, after closing every open list unless Append is set.
  // False when the file is already open or there is nothing under its name (Reason empty), or
  // when what is there cannot be read (Reason says why, in words for the user); a file that fails
  // leaves no list behind.
  bool OpenFile(const std::string& Name, bool Append, const std::string& Ext, std::string& Reason);
  bool OpenFile(const std::string& Name, bool Append, const std::string& Ext);
  // OpenFile of every line of Names, in one batch; the files that fail are kept among the
  // unopened files with the reason, and with KeepMissing so are the names with nothing under them
  // (FileNotFoundReason). Without Append the unopened files are forgotten first.
  void OpenFiles(TStrings* Names, bool Append, const std::string& Ext, bool KeepMissing = false);
  // Reads the files Names + Ext again in one batch. A list open under a name reads its file anew
  // in place, unless it holds changes not saved (they stay, unread); a name not open opens. Once all
  // are read, the lists take the places closing and opening them again would give: with Append the
  // lists read go after the others in the order of Names; without it every other list without
  // unsaved changes has closed, the unopened files were forgotten first, and the lists take the
  // order of Names (those kept with their changes after them). A
  // file that cannot be read, or with KeepMissing is gone, closes its list and is kept among the
  // unopened files, as OpenFiles keeps it. A stop of the work (EAbort) goes on to the caller and
  // leaves the list being read as it was, and every list not yet read untouched.
  void ReadFilesAgain(TStrings* Names, bool Append, const std::string& Ext, bool KeepMissing = false);
  // The files asked for that could not be opened, in the order asked, without those open since.
  const std::vector<RUnopenedFile>& Unopened();
  // The reason FileName could not be opened; empty when it is not among the unopened files.
  std::string UnopenedReason(const std::string& FileName);
  void ForgetUnopened(const std::string& FileName);
  void ClearUnopened() { FUnopened.clear(); }
  // Saves every member list (the one at Index, when one is given) that holds changes its last
  // save could not write (TFileDataList::SaveUnsaved); false when one still cannot be saved. For
  // the moment before lists are closed or read again: the caller keeps them then.
  bool SaveUnsaved(int32_t Index = -1);
  // Gives the list a new file name; the caller moves the file.
  void RenameList(const std::string& Title, const std::string& NewFileName);
  void CloseList(const std::string& Title);

  const std::string& Path() const { return FPath; }
  // Only the folder's name, as TFileDataList::SetPath.
  void SetPath(const std::string& Value);
  std::string BackupPath() const;

  // Relays the failed saves after changes of every member list; the sender is the list.
  TFileErrorEvent OnSaveError;
  // Relays the outside changes that the saves of every member list kept.
  TOutsideChangeEvent OnOutsideChangeKept;
  // Relays the outside changes that the saves of every member list merged; the sender is the list.
  TNotifyEvent OnOutsideChangeMerged;

protected:
  // Hands the failed saves of List to OnSaveError, and the outside changes its saves kept or merged
  // to OnOutsideChangeKept and OnOutsideChangeMerged; for member lists and lists kept beside them.
  void RelaySaveErrors(TFileDataList* List);

private:
  bool IsOpen(const std::string& FileName) const;
  // The place of the list of FileName; -1 when none is open.
  int32_t IndexOfFile(const std::string& FileName) const;
  // Reads the open list at Index again from its file; false (Reason set) when the file is no
  // longer there or cannot be read. A stop (EAbort) goes on to the caller.
  bool ReadAgain(int32_t Index, std::string& Reason);
  // ReadAgain; a stop (EAbort) first keeps Files from From on that are not open among the
  // unopened files.
  bool ReadAgainUnlessStopped(int32_t Index, std::string& Reason, const std::vector<std::string>& Files, size_t From);
  void KeepUnopened(const std::string& FileName, const std::string& Reason);

  std::string FPath;
  TOwned<TStringList> FFileNames;
  TOwned<TStringList> FFileTitles;
  std::vector<RUnopenedFile> FUnopened;
};
