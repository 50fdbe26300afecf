#include "foundation/model/Files.h"

#include "platform/system/SysUtils.h"
#include "foundation/calendar/DateStrs.h"
#include "foundation/calendar/TimeStrs.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/system/Cp932.h"
#include "platform/system/AppPaths.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/HelpWindows.h"
#include "platform/system/Processes.h"
#include "platform/system/Shell.h"
#include "foundation/text/Strs.h"

namespace fs = std::filesystem;

namespace {

// A folder with its final delimiter; an empty folder stays empty.
std::string IncludeDelimiter(const std::string& Dir) { return Dir.empty() ? Dir : IncludeTrailingPathDelimiter(Dir); }

bool Exists(const std::string& NativePath) {
  struct stat st {};
  return lstat(NativePath.c_str(), &st) == 0;
}

// Last-write time as a packed DOS date and time of the local time.
int32_t DosDateTime(time_t Time) {
  std::tm t {};
  localtime_r(&Time, &t);
  const uint32_t date = (static_cast<uint32_t>(t.tm_year - 80) << 9) | (static_cast<uint32_t>(t.tm_mon + 1) << 5) |
                        static_cast<uint32_t>(t.tm_mday);
  const uint32_t time = (static_cast<uint32_t>(t.tm_hour) << 11) | (static_cast<uint32_t>(t.tm_min) << 5) |
                        static_cast<uint32_t>(t.tm_sec / 2);
  return static_cast<int32_t>((date << 16) | time);
}

// Windows masks: "*.*" takes every name, and letters match in either case.
bool MatchesMask(const std::string& NativeName, const std::string& NativeMask) {
  if (NativeMask.empty() || NativeMask == "*.*") return true;
  return fnmatch(NativeMask.c_str(), NativeName.c_str(), FNM_NOESCAPE | FNM_CASEFOLD) == 0;
}

// One directory entry as the file lists see it.
struct TEntry {
  std::string Name;  // code page 932
  int32_t Size = 0;
  int32_t Attr = 0;
  int32_t Time = 0;
};

TEntry MakeEntry(const std::string& NativeDir, const std::string& NativeName) {
  TEntry entry;
  entry.Name = SystemFileName(NativeName);
  const std::string path = NativeDir + "/" + NativeName;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0) return entry;
  entry.Size = static_cast<int32_t>(static_cast<uint32_t>(st.st_size));
  entry.Attr = S_ISDIR(st.st_mode) ? faDirectory : faArchive;
  if ((st.st_mode & 0222) == 0) entry.Attr |= faReadOnly;
  entry.Time = DosDateTime(st.st_mtime);
  return entry;
}

// The entries of Dir matching Mask, in name order, without "." and "..". With SkipPlainFolders,
// also without folders that carry nothing but the folder attribute.
std::vector<TEntry> FindEntries(const std::string& Dir, const std::string& Mask, bool SkipPlainFolders) {
  std::vector<TEntry> entries;
  const std::string nativeDir = NativeFileName(Dir.empty() ? "." : Dir);
  const std::string nativeMask = NativeFileName(Mask);
  std::error_code ec;
  for (fs::directory_iterator it(nativeDir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!MatchesMask(name, nativeMask)) continue;
    TEntry entry = MakeEntry(nativeDir, name);
    if (SkipPlainFolders && entry.Attr == faDirectory) continue;
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(), [](const TEntry& A, const TEntry& B) { return A.Name < B.Name; });
  return entries;
}

TFileInfo* NewFileInfo(const TEntry& Entry) {
  TFileInfo* info = New<TFileInfo>();
  info->Name = Entry.Name;
  info->Size = Entry.Size;
  info->Attr = Entry.Attr;
  info->Time = Entry.Time;
  return info;
}

bool HasLinkExt(const std::string& Name) {
  return Name.size() >= 4 && strcasecmp(Name.c_str() + Name.size() - 4, ".lnk") == 0;
}

// The first line of a text file (up to CR or LF); empty when it cannot be read.
std::string FirstLine(const std::string& FileName) {
  std::ifstream in(NativeFileName(FileName), std::ios::binary);
  std::string line;
  for (char c; in.get(c) && c != '\r' && c != '\n';) line += c;
  return line;
}

// Opens the desktop's handler or a program for a native name, running it in the name's folder.
// False when nothing could be started; OnFailed (when given) hears of a later failure too.
bool OpenNative(const std::string& NativeName, const std::string& Params,
                const std::function<void()>& OnFailed = nullptr) {
  ProcessMessages();
  std::string workDir;
  const std::string::size_type slash = NativeName.rfind('/');
  if (slash != std::string::npos && NativeName.find("://") == std::string::npos) {
    workDir = slash == 0 ? "/" : NativeName.substr(0, slash);
    std::error_code ec;
    if (!fs::is_directory(workDir, ec)) workDir.clear();
  }
  return ShellExecute(NativeName, Cp932ToUtf8(Params), workDir, OnFailed);
}

// Moves a file to Target, replacing a file there; across file systems by copy and delete.
bool MoveFile(const std::string& Source, const std::string& Target) {
  if (rename(Source.c_str(), Target.c_str()) == 0) return true;
  if (errno != EXDEV) return false;
  std::error_code ec;
  if (!fs::copy_file(Source, Target, fs::copy_options::overwrite_existing, ec)) return false;
  return fs::remove(Source, ec);
}

// The help's page Topic (its first page when empty) and the place Anchor in it ("#" first or not),
// as a native path and a UTF-8 fragment.
struct THelpPlace {
  std::string Page;
  std::string Fragment;
};

THelpPlace HelpPlace(const std::string& HelpFile, const std::string& Topic, const std::string& Anchor) {
  // The topics are pages beside the help's first page; the anchor names a place in the page.
  const std::string page = Topic.empty() ? HelpFile : ExtractFilePath(HelpFile) + Topic;
  const std::string fragment = !Anchor.empty() && Anchor[0] == '#' ? Anchor.substr(1) : Anchor;
  return {NativeFileName(page), Cp932ToUtf8(fragment)};
}

// The desktop's opener shows the page; where there is none, or it fails, the program's own help
// window does.
bool OpenHelp(const std::string& Topic, const std::string& Anchor) {
  const std::string help = HelpFileName();
  if (!Exists(NativeFileName(help))) {
    ShowFilesMessage("ヘルプファイル \"" + help + "\" が見つかりません。");
    return false;
  }
  const THelpPlace place = HelpPlace(help, Topic, Anchor);
  const auto ownWindow = [place] { GetHelpWindow()->ShowPage(place.Page, place.Fragment); };
  if (!OpenNative(FileUrl(place.Page, place.Fragment), "", ownWindow)) ownWindow();
  return true;
}

}  // namespace

// Shell, help and processes.

namespace {

// An argument list carries blanks as they are: a quoted name loses its quotes.
std::string UnquotedName(const std::string& FileName) {
  if (FileName.size() >= 2 && FileName.front() == '"' && FileName.back() == '"') return FileName.substr(1, FileName.size() - 2);
  return FileName;
}

}  // namespace

void ShellOpen(const std::string& FileName, const std::string& Params) {
  if (FileName.empty()) return;
  OpenNative(NativeFileName(UnquotedName(FileName)), Params);
}

bool OpenAttachedFile(const std::string& FileName) {
  if (FileName.empty()) return false;
  const std::string name = UnquotedName(FileName);
  const std::string native = NativeFileName(name);
  if (StartsProgram(native) && MessageDlg("プログラム \"" + name + "\" を実行しますか？", mtConfirmation, {mbYes, mbNo}) != mrYes)
    return false;
  OpenNative(native, "");
  return true;
}

std::string HelpFileName() { return ProgramFolder() + "Help/index.html"; }

std::string HelpTopicTarget(const std::string& HelpFile, const std::string& Topic, const std::string& Anchor) {
  const THelpPlace place = HelpPlace(HelpFile, Topic, Anchor);
  return FileUrl(place.Page, place.Fragment);
}

bool ShowHelpTopic(const std::string& Topic, const std::string& Anchor) { return OpenHelp(Topic, Anchor); }

bool ShowHelpFile() { return OpenHelp("", ""); }

bool ExecuteAndWait(const std::string& ExeName, const std::string& Params) {
  TProcessStart start;
  start.Program = NativeFileName(ExeName);
  start.Args = SplitCommandLine(Cp932ToUtf8(Params));
  return RunProcessAndWait(start);
}

// Single instance.

std::string ApplicationTitle() {
  std::string name;
  ExtractFileBaseName(ProgramFileName(), name);
  for (std::string::size_type i = 0; i < name.size(); ++i) {
    if (IsLeadByteValue(static_cast<unsigned char>(name[i]))) {
      ++i;
    } else if (i > 0 && name[i] >= 'A' && name[i] <= 'Z') {
      name[i] = static_cast<char>(name[i] - 'A' + 'a');
    }
  }
  return name;
}

bool BuildCopyDataText(const std::vector<std::string>& Args, std::string& Text) {
  Text.clear();
  for (const std::string& arg : Args) Text += arg + "\r\n";
  if (Args.empty()) Text = "@\r\n";
  return Text.size() < static_cast<std::string::size_type>(CopyDataBlockSize);
}

namespace {

int32_t& InstanceStartWaitValue() {
  static int32_t wait = InstanceStartWait;
  return wait;
}

}  // namespace

void SetInstanceStartWait(int32_t Milliseconds) { InstanceStartWaitValue() = Milliseconds; }

TInstanceHandle CheckSingleInstance(const std::string& WindowClassName, bool NotifyOther, bool ShowOther,
                                    const std::string& MutexName, bool* Failed, bool Quits) {
  if (Failed) *Failed = false;
  TInstanceHandle mutex = std::make_unique<TInstanceMutex>(MutexName.empty() ? ApplicationTitle() : MutexName);
  if (mutex->Held() || !NotifyOther) return mutex;
  const auto fail = [Failed] {
    if (Failed) *Failed = true;
    return nullptr;
  };
  if (!mutex->Available()) {
    // Without a private folder no start could tell whether another runs on the same data.
    ShowFilesMessage("起動中のプログラムを確認するためのフォルダーを用意できません。");
    return fail();
  }
  TCopyDataMessage message;
  message.dwData = ShowOther ? CopyDataShowWindow : 0;
  if (!BuildCopyDataText(ProgramParams(), message.Data)) {
    ShowFilesMessage("起動時の引数が長すぎるため、実行中のプログラムに渡せません。");
    return fail();
  }
  message.Data.resize(static_cast<std::string::size_type>(CopyDataBlockSize), '\0');
  // The lock is held but nothing listens: the running start is still starting (it takes the lock
  // before it makes its socket) or ending. Or it closed the connection unanswered: it is ending,
  // the message not taken up. This start waits for it; when it ends meanwhile, this start is the one
  // to run, unless it only asks to end it: then nothing is left to do.
  TCopyDataResult result = SendCopyData(WindowClassName, message);
  const auto wait = std::chrono::milliseconds(InstanceStartWaitValue());
  auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (result == TCopyDataResult::cdNoAnswer) {
      if (Quits) return nullptr;
      // The wait for the end begins now: the message may have been kept long (through a dialog
      // of the running start's own start).
      deadline = std::chrono::steady_clock::now() + wait;
    } else if (result != TCopyDataResult::cdNoWindow) {
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (mutex->Take()) {
      if (Quits) return nullptr;
      return mutex;
    }
    result = SendCopyData(WindowClassName, message);
  }
  if (result == TCopyDataResult::cdDelivered) return nullptr;
  std::string place;
  InstanceSocketPath(WindowClassName, false, &place);
  ShowFilesMessage(std::string(result != TCopyDataResult::cdFailed ? "実行中のプログラムが応答しないため、"
                                                                      : "実行中のプログラムに") +
                   "起動時の引数を渡せませんでした（\"" + SystemFileName(place) + "\" のソケットに届きません）。");
  return fail();
}

void ReadCopyDataParams(const TCopyDataMessage& Message, std::string& Params) {
  const std::string& data = Message.Data;
  const std::string::size_type limit = std::min(data.size(), static_cast<std::string::size_type>(CopyDataBlockSize));
  const std::string::size_type zero = data.find('\0');
  TStringList lines;
  lines.SetText(data.substr(0, std::min(zero, limit)));
  if (lines.Count() > 0 && lines.Get(0) != "@") Params = lines.GetText();
}

// Folders.

void GetSpecialFolderPath(int32_t CSIDL, std::string& Path) {
  Path.clear();
  if (CSIDL == CSIDL_APPDATA) Path = SystemFileName(UserConfigFolder());
  if (CSIDL == CSIDL_PERSONAL) Path = SystemFileName(UserDocumentsFolder());
}

void GetAppDataFolder(std::string& Path) {
  GetSpecialFolderPath(CSIDL_APPDATA, Path);
  Path = IncludeDelimiter(Path);
}

void GetMyDocumentsFolder(std::string& Path) {
  GetSpecialFolderPath(CSIDL_PERSONAL, Path);
  Path = IncludeDelimiter(Path);
}

void GetTempFolder(std::string& Path) {
  Path.clear();
  const std::string base = TempFolderBase();
  std::error_code ec;
  fs::create_directories(base, ec);
  const std::string dir = UserTempFolder("KivoTemp");
  if (PrivateFolder(dir, true)) Path = SystemFileName(dir) + "/";
}

bool SelectFolder(const std::string& Title, std::string& Dir) {
  std::string native = NativeFileName(Dir);
  if (!BrowseForFolder(Title, native)) return false;
  Dir = IncludeDelimiter(SystemFileName(native));
  return true;
}

// File names and facts.

std::string ProgramFileName(const std::string& Name) {
  return Name.size() > 4 && SameText(Name.substr(Name.size() - 4), ".exe") ? Name.substr(0, Name.size() - 4) : Name;
}

bool IsPlainFileName(const std::string& Name) {
  if (Name.empty() || Name == "." || Name == ".." || ExtractFileName(Name) != Name) return false;
  return std::none_of(Name.begin(), Name.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
  });
}

void ExtractFileBaseName(const std::string& FileName, std::string& Name) {
  Name = ExtractFileName(FileName);
  // "." is never the trail byte of a double-byte character.
  const std::string::size_type dot = Name.rfind('.');
  if (dot != std::string::npos) Name.erase(dot);
}

void GetStoredFileName(const std::string& FileName, std::string& Name) {
  Name = FileName;
  const std::string native = NativeFileName(FileName);
  if (native.empty() || Exists(native)) return;
  const std::string::size_type slash = native.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : native.substr(0, slash == 0 ? 1 : slash);
  const std::string last = native.substr(slash == std::string::npos ? 0 : slash + 1);
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string stored = it->path().filename().string();
    if (strcasecmp(stored.c_str(), last.c_str()) == 0) {
      Name = ExtractFilePath(FileName) + SystemFileName(stored);
      return;
    }
  }
}

void ResolveShortcut(const std::string& LinkFile, std::string& Target) {
  Target.clear();
  const std::string native = NativeFileName(LinkFile);
  std::error_code ec;
  if (!fs::is_symlink(native, ec)) return;
  const fs::path target = fs::canonical(native, ec);
  if (ec) return;
  GetStoredFileName(SystemFileName(target.string()), Target);
}

int64_t FileSizeByName(const std::string& FileName) {
  const std::string native = NativeFileName(FileName);
  if (!Exists(native)) return 0;
  const int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  const bool ok = fd >= 0 && fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  if (fd >= 0) close(fd);
  if (!ok) throw Exception("ファイル \"" + FileName + "\" を開けません");
  return static_cast<int64_t>(st.st_size);
}

int32_t CheckFileWritable(const std::string& FileName) {
  const std::string native = NativeFileName(FileName);
  struct stat st {};
  if (stat(native.c_str(), &st) != 0) return 2;
  if ((st.st_mode & 0222) == 0) return 1;
  // Other programs announce what they hold with advisory locks: a shared lock lets us read, an
  // exclusive one keeps us out.
  const auto opensWithLock = [&native](int Mode, short LockType) {
    const int fd = open(native.c_str(), Mode | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock lock {};
    lock.l_type = LockType;
    lock.l_whence = SEEK_SET;
    const bool locked = fcntl(fd, F_OFD_SETLK, &lock) == 0;
    close(fd);
    return locked;
  };
  if (opensWithLock(O_RDWR, F_WRLCK)) return 0;
  if (opensWithLock(O_RDONLY, F_RDLCK)) return 1;
  return -1;
}

void LoadFileIcon(const std::string& FileName, QImage* Bitmap) {
  const std::string native = NativeFileName(FileName);
  if (!Bitmap || !Exists(native)) return;
  DrawFileTypeIcon(native, *Bitmap);
}

// Lists, copies and removal.

void GetFileList(const std::string& Dir, TStrings* List, const std::string& Mask, bool ResolveLinks, bool WithInfo,
                 bool NoExt) {
  if (!List) return;
  List->Clear();
  const std::string dir = IncludeDelimiter(Dir);
  for (const TEntry& entry : FindEntries(Dir, Mask, true)) {
    std::string line = entry.Name;
    if (WithInfo) {
      if (NoExt) ExtractFileBaseName(entry.Name, line);
      List->AddObject(line, NewFileInfo(entry));
      continue;
    }
    if (ResolveLinks && HasLinkExt(entry.Name)) ResolveShortcut(dir + entry.Name, line);
    if (NoExt) ExtractFileBaseName(line, line);
    List->Add(line);
  }
}

void GetFileFirstLines(const std::string& Dir, TStrings* List, const std::string& Mask, bool WithInfo) {
  if (!List) return;
  List->Clear();
  const std::string dir = IncludeDelimiter(Dir);
  for (const TEntry& entry : FindEntries(Dir, Mask, true)) {
    const std::string line = FirstLine(dir + entry.Name);
    if (WithInfo) {
      List->AddObject(line, NewFileInfo(entry));
    } else {
      List->Add(entry.Name + "|" + line);
    }
  }
}

void CopyFolderFiles(const std::string& SrcDir, const std::string& DstDir, const std::string& Mask, bool Overwrite,
                     TStrings* List) {
  const std::string src = IncludeDelimiter(SrcDir);
  const std::string dst = IncludeDelimiter(DstDir);
  for (const TEntry& entry : FindEntries(src, Mask, false)) {
    const std::string target = NativeFileName(dst + entry.Name);
    if (!Overwrite && Exists(target)) continue;
    std::error_code ec;
    fs::copy_file(NativeFileName(src + entry.Name), target, fs::copy_options::overwrite_existing, ec);
    if (List) List->Add(entry.Name);
  }
}

bool MoveFileToFolder(const std::string& Folder, const std::string& FileName) {
  if (Folder.empty() || FileName.empty()) return false;
  const std::string source = NativeFileName(FileName);
  if (!Exists(source)) return false;
  const std::string folder = NativeFileName(Folder);
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string target = NativeFileName(IncludeDelimiter(Folder) + ExtractFileName(FileName));
  // A file that already is in the folder stays as it is (replacing it would delete it).
  if (fs::equivalent(source, target, ec)) return true;
  return MoveFile(source, target);
}

bool BackupAndDeleteFile(const std::string& Folder, const std::string& FileName) {
  if (!Folder.empty()) return MoveFileToFolder(Folder, FileName);
  std::error_code ec;
  return !FileName.empty() && fs::remove(NativeFileName(FileName), ec);
}

bool DeleteToRecycleBin(const std::string& Path) {
  std::string native = NativeFileName(Path);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  return !native.empty() && MoveToTrash(native);
}

namespace {

// Last-write time of a native path in local time; false when it cannot be read.
bool LastWriteTime(const std::string& NativePath, struct tm& Local) {
  struct stat st {};
  if (stat(NativePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return localtime_r(&st.st_mtime, &Local) != nullptr;
}

}  // namespace

void GetFileDateTime(const std::string& FileName, RDate& Date, RTime& Time) {
  struct tm local {};
  if (!LastWriteTime(NativeFileName(FileName), local)) {
    Date = NoDate;
    Time = NoTime;
    return;
  }
  Date = RDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  Time = RTime{local.tm_hour, local.tm_min};
}

void GetFileDate(const std::string& FileName, RDate& Date) {
  const std::string native = NativeFileName(FileName);
  std::ifstream in(native, std::ios::binary);
  struct tm local {};
  if (!in || !LastWriteTime(native, local)) {
    Date = NoDate;
    return;
  }
  Date = RDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void GetFileDateTimeText(const std::string& FileName, std::string& Text) {
  RDate date;
  RTime time;
  GetFileDateTime(FileName, date, time);
  if (date == NoDate) return;
  Text = DateToStrStyle(date, 8) + TimeToStrStyle(time, 0);
}
