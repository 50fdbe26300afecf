// Small services around files, folders, the desktop shell and other processes: opening documents
// and programs, the help file, the single-instance check of a start and its receiving side,
// special and temporary folders, file lists and copies, backups, the trash, links, icons, and a
// few file facts. Paths are the system's code page 932 texts ("\" or "/" delimiters).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/Classes.h"
#include "foundation/calendar/Dates.h"
#include "foundation/calendar/Times.h"
#include "platform/system/SingleInstance.h"
#include "platform/system/SysUtils.h"

class QImage;

// One directory entry found by GetFileList or GetFileFirstLines, attached as the object of a
// list line. The list does not own it: the caller frees it.
class TFileInfo : public TObject {
public:
  std::string Name;      // file name without folder
  int32_t Size = 0;      // size in bytes (the low 32 bits)
  int32_t Attr = 0;      // faFile... attributes
  int32_t Time = 0;      // last write, local time, as a packed DOS date and time
  int32_t Tag = 0;       // free for the caller
};

// File attributes as the entries of a file list report them.
constexpr int32_t faReadOnly = 0x01;
constexpr int32_t faHidden = 0x02;
constexpr int32_t faDirectory = 0x10;
constexpr int32_t faArchive = 0x20;

// Special folders of GetSpecialFolderPath.
constexpr int32_t CSIDL_PERSONAL = 5;
constexpr int32_t CSIDL_APPDATA = 26;

// Shell, help and processes.

// Opens a document, folder, URL or program as the desktop does; Params are the arguments of a
// program. The started process runs in FileName's folder. An empty FileName does nothing.
void ShellOpen(const std::string& FileName, const std::string& Params);
// Opens a file attached to an item through ShellOpen. Attachments also arrive in imported books
// and pasted lines: a name that would start a program is opened only after the user agrees in
// the box "プログラム "…" を実行しますか？". False when nothing was opened.
bool OpenAttachedFile(const std::string& FileName);
// Opens the program's help (HTML pages in "Help/" beside the program, "index.html" first) at the
// page Topic and Anchor ("style.html", "#key") through the desktop's opener, or, where the desktop
// has none or it fails, in the program's own help window. False, after telling the user, when the
// help is missing.
bool ShowHelpTopic(const std::string& Topic, const std::string& Anchor);
bool ShowHelpFile();
// The help's first page of the running program and the address of page Topic (beside it) at
// Anchor; an empty Topic is the first page.
std::string HelpFileName();
std::string HelpTopicTarget(const std::string& HelpFile, const std::string& Topic, const std::string& Anchor);
// Starts ExeName with Params and returns when it has ended, keeping the application's windows
// working meanwhile. Returns false at once when the program could not be started.
bool ExecuteAndWait(const std::string& ExeName, const std::string& Params);

// Single instance. The lock of a start: null when another instance took over the start.
using TInstanceHandle = std::unique_ptr<TInstanceMutex>;
// Called once at start-up. Returns the lock when this start is to run (without NotifyOther
// whether or not it is held), null when a running instance took the start's arguments (ShowOther:
// and brought its window to the front). MutexName defaults to the application title. A running
// instance that holds the lock but does not listen yet (it is still starting) is waited for up to
// the start wait; one that ends meanwhile leaves the lock to this start. An argument list too long
// to hand over, no private folder for the lock, or a running instance that cannot be reached (no
// place for its socket, no answer, still not listening after the wait) is said with a message that
// names the place of its socket. Failed (when given) tells whether the start ended in one of these
// ways, its arguments lost. A running instance that ends without handling the message (it closes
// the connection unanswered) is waited for in the same way, and this start runs once it has gone.
// Quits: the start only asks the running instance to end; when that one is found ending or gone,
// nothing is left to do: null, without a message and not failed.
TInstanceHandle CheckSingleInstance(const std::string& WindowClassName, bool NotifyOther, bool ShowOther,
                                    const std::string& MutexName = "", bool* Failed = nullptr, bool Quits = false);
// How long a later start waits for a running start to listen, in milliseconds.
constexpr int32_t InstanceStartWait = 10000;
// Sets that wait (the tests' helper program takes theirs); InstanceStartWait restores it.
void SetInstanceStartWait(int32_t Milliseconds);
// The message text of a start's arguments: each followed by CR LF, or "@" CR LF without any.
// False when it does not fit the block with its ending zero.
bool BuildCopyDataText(const std::vector<std::string>& Args, std::string& Text);
// The arguments of a received message, each followed by CR LF; Params keeps its value for "@".
void ReadCopyDataParams(const TCopyDataMessage& Message, std::string& Params);
// The program file's name without folder and extension, first letter as it is, others in lower
// case.
std::string ApplicationTitle();

// Folders. Each folder path ends with a delimiter; empty when there is none.
void GetSpecialFolderPath(int32_t CSIDL, std::string& Path);
void GetAppDataFolder(std::string& Path);
void GetMyDocumentsFolder(std::string& Path);
// The temporary folder followed by "KivoTemp-" and the user id and "/", made (mode 0700) when
// missing. Empty when it cannot be made or is not the user's own private folder.
void GetTempFolder(std::string& Path);
// The folder browser; True when the user chose a folder, Dir then ends with a delimiter.
bool SelectFolder(const std::string& Title, std::string& Dir);

// File names and facts.

// Whether Name can name a file of a folder by itself: not empty, not "." or "..", no path
// delimiter and no control character. Names the user gives styles, books and tabs pass it first.
bool IsPlainFileName(const std::string& Name);
// A stored program name may end in ".exe" (settings and books written elsewhere keep it): the
// program is the executable of the name without that ending.
std::string ProgramFileName(const std::string& Name);
void ExtractFileBaseName(const std::string& FileName, std::string& Name);
void GetStoredFileName(const std::string& FileName, std::string& Name);
// The target of a link file (a symbolic link), with its stored name; empty on any failure.
void ResolveShortcut(const std::string& LinkFile, std::string& Target);
// Last-write date and time of a file in local time; NoDate and NoTime when it does not exist.
void GetFileDateTime(const std::string& FileName, RDate& Date, RTime& Time);
// Last-write date of a file that can be opened for reading; NoDate otherwise.
void GetFileDate(const std::string& FileName, RDate& Date);
// Text := the last-write date in date style 8 followed by the time in time style 0; Text stays
// as it was when the file does not exist.
void GetFileDateTimeText(const std::string& FileName, std::string& Text);

// Size in bytes; 0 when the file does not exist. Raises Exception when it exists but cannot be
// opened.
int64_t FileSizeByName(const std::string& FileName);
// 2 missing; 1 read-only, or readable while another process holds a shared lock on it; 0 it can
// be opened for writing with a lock that keeps others from writing; -1 another process holds it
// exclusively (or it opens neither way).
int32_t CheckFileWritable(const std::string& FileName);
// Draws the desktop's icon for the file's type at 0,0 of Bitmap after making it 32 by 32; nothing
// when Bitmap is null or the file does not exist.
void LoadFileIcon(const std::string& FileName, QImage* Bitmap);

// Lists, copies and removal.

// Clears List and adds one line per entry of Dir + Mask (Dir ends with a delimiter).
void GetFileList(const std::string& Dir, TStrings* List, const std::string& Mask, bool ResolveLinks, bool WithInfo,
                 bool NoExt);
// Clears List and adds the first text line of each file of Dir + Mask ("name|line", or the line
// with a TFileInfo WithInfo).
void GetFileFirstLines(const std::string& Dir, TStrings* List, const std::string& Mask, bool WithInfo);
// Copies the entries of SrcDir matching Mask to DstDir; List (when given) receives each name tried.
void CopyFolderFiles(const std::string& SrcDir, const std::string& DstDir, const std::string& Mask, bool Overwrite,
                     TStrings* List);
// Moves FileName into Folder (made when missing), replacing a file of the same name there.
// True when the file is there.
bool MoveFileToFolder(const std::string& Folder, const std::string& FileName);
// Moves FileName into the backup Folder; the file leaves its place only when that move succeeds
// (with an empty Folder it is simply deleted). True when the file is gone from its place.
bool BackupAndDeleteFile(const std::string& Folder, const std::string& FileName);
// Moves a file or folder into the user's trash without asking. True when it went there.
bool DeleteToRecycleBin(const std::string& Path);
