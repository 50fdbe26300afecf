#include "platform/system/SysUtils.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/system/Classes.h"
#include "platform/system/Cp932.h"

namespace {

// 0-based index of the last delimiter on a character boundary, or npos.
std::string::size_type LastDelimiter(const std::string& s, bool dotToo) {
  std::string::size_type last = std::string::npos;
  for (std::string::size_type i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (IsCp932LeadByte(c)) {
      ++i;
    } else if (c == '/' || c == '\\' || (dotToo && c == '.')) {
      last = i;
    }
  }
  return last;
}

}  // namespace

std::string Trim(const std::string& S) { return TrimLeft(TrimRight(S)); }

std::string TrimLeft(const std::string& S) {
  std::string::size_type i = 0;
  while (i < S.size() && static_cast<unsigned char>(S[i]) <= ' ') ++i;
  return S.substr(i);
}

std::string TrimRight(const std::string& S) {
  std::string::size_type n = S.size();
  while (n > 0 && static_cast<unsigned char>(S[n - 1]) <= ' ') --n;
  return S.substr(0, n);
}

std::string UpperCase(const std::string& S) {
  std::string r = S;
  for (std::string::size_type i = 0; i < r.size(); ++i) {
    if (IsCp932LeadByte(static_cast<unsigned char>(r[i]))) ++i;
    else if (r[i] >= 'a' && r[i] <= 'z') r[i] = static_cast<char>(r[i] - 32);
  }
  return r;
}

std::string LowerCase(const std::string& S) {
  std::string r = S;
  for (std::string::size_type i = 0; i < r.size(); ++i) {
    if (IsCp932LeadByte(static_cast<unsigned char>(r[i]))) ++i;
    else if (r[i] >= 'A' && r[i] <= 'Z') r[i] = static_cast<char>(r[i] + 32);
  }
  return r;
}

bool SameText(const std::string& A, const std::string& B) { return LowerCase(A) == LowerCase(B); }

std::string IntToStr(int64_t Value) { return std::to_string(Value); }

bool TryStrToInt64(const std::string& S, int64_t& Value) {
  std::string::size_type i = 0;
  while (i < S.size() && S[i] == ' ') ++i;
  bool negative = false;
  if (i < S.size() && (S[i] == '+' || S[i] == '-')) negative = S[i++] == '-';
  int base = 10;
  if (i < S.size() && S[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < S.size() && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= S.size()) return false;
  uint64_t magnitude = 0;
  const char* first = S.data() + i;
  const char* last = S.data() + S.size();
  const auto r = std::from_chars(first, last, magnitude, base);
  if (r.ec != std::errc() || r.ptr != last) return false;
  if (negative) {
    if (magnitude > static_cast<uint64_t>(INT64_MAX) + 1) return false;
    Value = static_cast<int64_t>(0 - magnitude);
  } else {
    if (magnitude > static_cast<uint64_t>(INT64_MAX)) return false;
    Value = static_cast<int64_t>(magnitude);
  }
  return true;
}

bool TryStrToInt(const std::string& S, int32_t& Value) {
  int64_t v = 0;
  if (!TryStrToInt64(S, v) || v < INT32_MIN || v > INT32_MAX) return false;
  Value = static_cast<int32_t>(v);
  return true;
}

int32_t StrToIntDef(const std::string& S, int32_t Default) {
  int32_t v = 0;
  return TryStrToInt(S, v) ? v : Default;
}

int32_t StrToInt(const std::string& S) {
  int32_t v = 0;
  if (!TryStrToInt(S, v)) throw EConvertError("'" + S + "' は有効な整数値ではありません");
  return v;
}

std::string FloatToStr(long double Value) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value > 0 ? "INF" : "-INF";
  char buf[64];
  // snprintf follows the C locale's decimal point; to_chars does not depend on any locale.
  const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(Value), std::chars_format::general, 15);
  std::string s(buf, r.ptr);
  const std::string::size_type e = s.find('e');
  if (e != std::string::npos) {
    // 1e+20 -> 1E20, 1e-07 -> 1E-7
    std::string mant = s.substr(0, e);
    std::string exp = s.substr(e + 1);
    const bool neg = !exp.empty() && exp[0] == '-';
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) exp.erase(0, 1);
    while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
    s = mant + "E" + (neg ? "-" : "") + exp;
  }
  return s;
}

bool TryStrToFloat(const std::string& S, long double& Value) {
  const std::string t = Trim(S);
  if (t.empty()) return false;
  const char* first = t.data();
  const char* last = t.data() + t.size();
  if (*first == '+') ++first;
  double v = 0;
  const auto r = std::from_chars(first, last, v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != last) return false;
  Value = v;
  return true;
}

long double StrToFloatDef(const std::string& S, long double Default) {
  long double v = 0;
  return TryStrToFloat(S, v) ? v : Default;
}

long double StrToFloat(const std::string& S) {
  long double v = 0;
  if (!TryStrToFloat(S, v)) throw EConvertError("'" + S + "' は有効な浮動小数点数ではありません");
  return v;
}

std::string ExtractFileName(const std::string& FileName) {
  const auto p = LastDelimiter(FileName, false);
  return p == std::string::npos ? FileName : FileName.substr(p + 1);
}

std::string ExtractFilePath(const std::string& FileName) {
  const auto p = LastDelimiter(FileName, false);
  return p == std::string::npos ? std::string() : FileName.substr(0, p + 1);
}

std::string ExtractFileDir(const std::string& FileName) {
  const auto p = LastDelimiter(FileName, false);
  if (p == std::string::npos) return std::string();
  return p == 0 ? FileName.substr(0, 1) : FileName.substr(0, p);
}

std::string ExtractFileExt(const std::string& FileName) {
  const auto p = LastDelimiter(FileName, true);
  if (p == std::string::npos || FileName[p] != '.') return std::string();
  return FileName.substr(p);
}

std::string ChangeFileExt(const std::string& FileName, const std::string& Extension) {
  const auto p = LastDelimiter(FileName, true);
  if (p == std::string::npos || FileName[p] != '.') return FileName + Extension;
  return FileName.substr(0, p) + Extension;
}

std::string IncludeTrailingPathDelimiter(const std::string& S) {
  const auto p = LastDelimiter(S, false);
  if (!S.empty() && p == S.size() - 1) return S;
  return S + PathDelim;
}

std::string ExcludeTrailingPathDelimiter(const std::string& S) {
  const auto p = LastDelimiter(S, false);
  if (!S.empty() && p == S.size() - 1 && S.size() > 1) return S.substr(0, S.size() - 1);
  return S;
}

bool FileExists(const std::string& FileName) {
  std::error_code ec;
  return std::filesystem::is_regular_file(NativeFileName(FileName), ec);
}

bool DirectoryExists(const std::string& Dir) {
  std::error_code ec;
  return std::filesystem::is_directory(NativeFileName(Dir), ec);
}

bool FileIsReadOnly(const std::string& FileName) {
  using std::filesystem::perms;
  std::error_code ec;
  const auto status = std::filesystem::status(NativeFileName(FileName), ec);
  if (ec || !std::filesystem::exists(status)) return false;
  return (status.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none;
}

std::string FileReadProblem(const std::string& FileName) {
  const std::string native = NativeFileName(FileName);
  struct stat link {};
  if (lstat(native.c_str(), &link) != 0) return "見つかりません";
  struct stat st {};
  if (stat(native.c_str(), &st) != 0) {
    if (errno == ELOOP) return "リンクが循環しています";
    if (errno == ENOENT) return "リンク先が見つかりません";
    return "開けません";
  }
  if (S_ISDIR(st.st_mode)) return "ファイルではなくフォルダーです";
  if (!S_ISREG(st.st_mode)) return "ファイルではありません";
  const int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == EACCES ? "読み取りが許可されていません" : "開けません";
  close(fd);
  return "";
}

bool ForceDirectories(const std::string& Dir) {
  std::error_code ec;
  const std::filesystem::path p(NativeFileName(ExcludeTrailingPathDelimiter(Dir)));
  if (std::filesystem::is_directory(p, ec)) return true;
  std::filesystem::create_directories(p, ec);
  return std::filesystem::is_directory(p, ec);
}

bool DeleteFile(const std::string& FileName) {
  std::error_code ec;
  return std::filesystem::remove(NativeFileName(FileName), ec) && !ec;
}

bool RenameFile(const std::string& OldName, const std::string& NewName) {
  std::error_code ec;
  std::filesystem::rename(NativeFileName(OldName), NativeFileName(NewName), ec);
  return !ec;
}

// ---------------------------------------------------------------------------------------------
// Saving whole files

std::function<void(const char* Step)> OnSaveFileStep;

namespace {

void SaveStep(const char* Step) {
  if (OnSaveFileStep) OnSaveFileStep(Step);
}

std::string NativeFolderOf(const std::string& Native) {
  const std::string::size_type slash = Native.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : Native.substr(0, slash);
}

bool SyncFolder(const std::string& NativeFolder) {
  const int fd = open(NativeFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  return close(fd) == 0 && ok;
}

// The folders whose turn this thread holds, and the saves this thread has under way (a save
// started from within another, by a hook of the tests, writes under temporary names of its own).
thread_local std::vector<std::string> HeldTurns;
thread_local int32_t SavesUnderway = 0;

// The suffix of the temporary files of the save this thread starts now.
std::string TempSuffix() { return SavesUnderway > 1 ? ".tmp" + std::to_string(SavesUnderway - 1) : ".tmp"; }

// Counts a save under way for as long as it lives.
struct TSaveUnderway {
  TSaveUnderway() { ++SavesUnderway; }
  ~TSaveUnderway() { --SavesUnderway; }
  TSaveUnderway(const TSaveUnderway&) = delete;
  TSaveUnderway& operator=(const TSaveUnderway&) = delete;
};

// Writes Bytes to a new file Native, flushed to the disk, with the permissions Mode (when not 0).
// On failure nothing of it is left, and Error holds the system's error number.
bool WriteNewFile(const std::string& Native, const std::string& Bytes, mode_t Mode, int& Error) {
  unlink(Native.c_str());
  const int fd = open(Native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    Error = errno;
    return false;
  }
  SaveStep("create");
  const auto failed = [&Error](bool Ok) {
    if (!Ok && Error == 0) Error = errno;
    return !Ok;
  };
  Error = WriteAll(fd, Bytes);
  bool ok = Error == 0;
  if (ok) SaveStep("write");
  if (ok && Mode != 0) ok = !failed(fchmod(fd, Mode) == 0);
  ok = ok && !failed(fsync(fd) == 0);
  ok = !failed(close(fd) == 0) && ok;
  if (!ok) {
    unlink(Native.c_str());
    return false;
  }
  SaveStep("flush");
  return true;
}

// Writes Bytes into the existing file Native (a device or a pipe) as it stands, its old content
// cut off where it can be; false, with Error holding the system's error number, on failure.
bool WriteInPlace(const std::string& Native, const std::string& Bytes, int& Error) {
  // A pipe that no one reads is refused at once rather than waited on; written, it blocks as usual.
  const int fd = open(Native.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    Error = errno;
    return false;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  Error = WriteAll(fd, Bytes);
  if (close(fd) != 0 && Error == 0) Error = errno;
  return Error == 0;
}

// Why a write failed, in words for the user, from the system's error number; empty where the
// number tells nothing the user can act on.
std::string WriteProblem(int Error) {
  switch (Error) {
    case EACCES:
    case EPERM: return "書き込みが許可されていません";
    case EROFS: return "読み取り専用の場所です";
    case ENOSPC:
    case EDQUOT: return "ディスクの空きが足りません";
    case ENOENT:
    case ENOTDIR: return "フォルダーが見つかりません";
    default: return "";
  }
}

bool ReadWholeFile(const std::string& Native, std::string& Bytes) {
  const int fd = open(Native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  Bytes.clear();
  char buffer[65536];
  ssize_t n = 0;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) Bytes.append(buffer, static_cast<std::size_t>(n));
  const bool ok = n == 0;
  return close(fd) == 0 && ok;
}

// Puts the content of the file Native at the backup BackupNative without taking Native away: a
// hard link, or a flushed copy where the file system refuses one, is made under a temporary
// name and renamed over the backup, so that the backup too is always whole.
bool KeepBackup(const std::string& Native, const std::string& BackupNative, mode_t Mode, int& Error) {
  const std::string folder = NativeFolderOf(BackupNative);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string temp = BackupNative + TempSuffix();
  unlink(temp.c_str());
  Error = 0;
  if (link(Native.c_str(), temp.c_str()) == 0) {
    SaveStep("backup link");
  } else {
    std::string bytes;
    if (!ReadWholeFile(Native, bytes)) {
      Error = errno;
      return false;
    }
    if (!WriteNewFile(temp, bytes, Mode, Error)) return false;
  }
  if (rename(temp.c_str(), BackupNative.c_str()) != 0) {
    Error = errno;
    unlink(temp.c_str());
    return false;
  }
  SaveStep("backup rename");
  SyncFolder(folder);
  SaveStep("backup folder flush");
  return true;
}

// The file that Native names once its symbolic links are followed: a book or settings file kept
// elsewhere through a link is saved there, and the link stays. A link that leads nowhere names
// the file to be made; a chain that does not end is left to the save as it stands.
std::string FileBehindLinks(const std::string& Native) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path path = Native;
  for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(path, ec)); ++hop) {
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) return Native;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return fs::is_symlink(fs::symlink_status(path, ec)) ? Native : path.string();
}


// The stamp of the file at the system path Native.
// The stamp of a regular file from its status; false, with no stamp, for anything else.
bool StampOfStatus(bool Found, const struct stat& St, RFileStamp& Stamp) {
  Stamp = RFileStamp();
  if (!Found || !S_ISREG(St.st_mode)) return false;
  const auto nanoseconds = [](const timespec& T) { return static_cast<int64_t>(T.tv_sec) * 1000000000 + T.tv_nsec; };
  Stamp = {static_cast<uint64_t>(St.st_dev), static_cast<uint64_t>(St.st_ino), static_cast<int64_t>(St.st_size),
           nanoseconds(St.st_mtim), nanoseconds(St.st_ctim)};
  return true;
}

bool StampOf(const std::string& Native, RFileStamp& Stamp) {
  struct stat st {};
  return StampOfStatus(stat(Native.c_str(), &st) == 0, st, Stamp);
}

// The stamp of the open file Fd.
bool StampOfOpen(int Fd, RFileStamp& Stamp) {
  struct stat st {};
  return StampOfStatus(fstat(Fd, &st) == 0, st, Stamp);
}

// Renames the new file Temp over Native. With a backup BackupNative of the file there, the two
// are swapped in one step where the file system can, so that the file replaced is known whatever
// came in its place meanwhile (a file put where there was none too): the backup already when it is
// the same file, else the backup from now on. Replaced gets the stamp of the file swapped out (no
// file where the plain rename took the place). False, with Error holding the system's error
// number, when nothing was put in place.
bool PutInPlace(const std::string& Temp, const std::string& Native, const std::string& BackupNative, int& Error,
                RFileStamp& Replaced) {
  Replaced = RFileStamp();
  if (!BackupNative.empty() && renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, Native.c_str(), RENAME_EXCHANGE) == 0) {
    SaveStep("replace");
    // Temp now names the file that was in place.
    struct stat replaced {}, kept {};
    StampOf(Temp, Replaced);
    const bool known = stat(Temp.c_str(), &replaced) == 0 && stat(BackupNative.c_str(), &kept) == 0 &&
                       replaced.st_dev == kept.st_dev && replaced.st_ino == kept.st_ino;
    bool moved = false;
    if (!known) {
      // A file that came where there was none has no backup folder made for it yet.
      std::error_code ec;
      std::filesystem::create_directories(NativeFolderOf(BackupNative), ec);
      moved = rename(Temp.c_str(), BackupNative.c_str()) == 0;
    }
    if (moved) SyncFolder(NativeFolderOf(BackupNative));
    else unlink(Temp.c_str());
    SaveStep("replaced file kept");
    return true;
  }
  // No swap where the file system has none, or where nothing is in place any more.
  if (rename(Temp.c_str(), Native.c_str()) != 0) {
    Error = errno;
    return false;
  }
  SaveStep("replace");
  return true;
}
}  // namespace

TFolderTurn::TFolderTurn(const std::string& FileName) {
  const std::string folder = NativeFolderOf(FileBehindLinks(NativeFileName(FileName)));
  if (std::find(HeldTurns.begin(), HeldTurns.end(), folder) != HeldTurns.end()) return;
  FFolder = folder;
  HeldTurns.push_back(folder);
  FFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (FFd < 0 || flock(FFd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
  SaveStep("wait for another save");
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (flock(FFd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TFolderTurn::~TFolderTurn() {
  if (FFolder.empty()) return;
  if (FFd >= 0) close(FFd);
  const auto held = std::find(HeldTurns.begin(), HeldTurns.end(), FFolder);
  if (held != HeldTurns.end()) HeldTurns.erase(held);
}

bool TFileHold::Hold(const std::string& FileName, const RFileStamp& Stamp) {
  Release();
  FFd = open(FileBehindLinks(NativeFileName(FileName)).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  RFileStamp held;
  if (FFd >= 0 && StampOfOpen(FFd, held) && held.Device == Stamp.Device && held.Inode == Stamp.Inode) return true;
  Release();
  return false;
}

void TFileHold::Release() {
  if (FFd >= 0) close(FFd);
  FFd = -1;
}

bool TFileHold::GetStamp(RFileStamp& Stamp) const { return FFd >= 0 && StampOfOpen(FFd, Stamp); }

std::string TFileHold::Bytes() const {
  std::string bytes;
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = FFd >= 0 ? pread(FFd, buffer, sizeof buffer, at) : -1;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Exception("保存の前のファイルを読めません");
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(n));
    at += n;
  }
}

bool GetFileStamp(const std::string& FileName, RFileStamp& Stamp) {
  return StampOf(NativeFileName(FileName), Stamp);
}

int WriteAll(int Fd, std::string_view Bytes) {
  for (std::string_view::size_type done = 0; done < Bytes.size();) {
    const ssize_t n = write(Fd, Bytes.data() + done, Bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    done += static_cast<std::string_view::size_type>(n);
  }
  return 0;
}

std::string WithWriteProblem(const std::string& Message, int Error) {
  const std::string problem = WriteProblem(Error);
  return problem.empty() ? Message : Message + "（" + problem + "）";
}

bool SaveFileSafely(const std::string& FileName, const std::string& Bytes, const std::string& BackupName,
                    bool BackupRequired, RFileStamp* Written, RFileStamp* Replaced) {
  const std::string native = FileBehindLinks(NativeFileName(FileName));
  const TFolderTurn turn(FileName);
  const TSaveUnderway underway;
  const std::string temp = native + TempSuffix();
  if (Replaced) *Replaced = RFileStamp();
  const std::string cannotWrite = "ファイル \"" + FileName + "\" に書き込めません";
  if (FileName.empty()) throw Exception(cannotWrite);
  struct stat old {};
  const bool found = stat(native.c_str(), &old) == 0;
  const bool exists = found && S_ISREG(old.st_mode);
  const mode_t mode = exists ? old.st_mode & 07777 : 0;
  int error = 0;
  // A device or a pipe (a printer's port, /dev/full) is written where it is: a file renamed over
  // it would take its place.
  if (found && !exists && !S_ISDIR(old.st_mode)) {
    if (!WriteInPlace(native, Bytes, error)) throw Exception(WithWriteProblem(cannotWrite, error));
    if (Written) GetFileStamp(FileName, *Written);
    return true;
  }
  if (!WriteNewFile(temp, Bytes, mode, error)) throw Exception(WithWriteProblem(cannotWrite, error));
  bool backedUp = true;
  const std::string backup = BackupName.empty() ? std::string() : NativeFileName(BackupName);
  if (exists && !backup.empty()) {
    struct stat kept {};
    const bool same = stat(backup.c_str(), &kept) == 0 && kept.st_dev == old.st_dev && kept.st_ino == old.st_ino;
    backedUp = same || KeepBackup(native, backup, mode, error);
    if (!backedUp && BackupRequired) {
      unlink(temp.c_str());
      throw Exception(
          WithWriteProblem("ファイル \"" + FileName + "\" のバックアップ \"" + BackupName + "\" を作れません", error));
    }
  }
  RFileStamp before;
  StampOf(temp, before);
  // The new file takes the place of a file only: a device or a pipe that came in the meantime is
  // left as it is, with the save refused.
  struct stat now {};
  const bool replaceable = stat(native.c_str(), &now) != 0 || S_ISREG(now.st_mode);
  RFileStamp replaced;
  if (!replaceable || !PutInPlace(temp, native, backedUp ? backup : std::string(), error, replaced)) {
    unlink(temp.c_str());
    throw Exception(WithWriteProblem(cannotWrite, replaceable ? error : 0));
  }
  SyncFolder(NativeFolderOf(native));
  SaveStep("folder flush");
  if (Replaced) *Replaced = replaced;
  if (Written) {
    RFileStamp after;
    *Written = StampOf(native, after) && after.SameWrite(before) ? after : before;
  }
  return backedUp;
}

std::function<void(const std::string& Message)> OnFilesMessage;

void ShowFilesMessage(const std::string& Message) {
  if (OnFilesMessage) {
    OnFilesMessage(Message);
  } else {
    std::fprintf(stderr, "%s\n", Cp932ToUtf8(Message).c_str());
  }
}

TRandomSource& RandomSource() {
  static TRandomSource source = [](int32_t Range) {
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int32_t>(0, Range - 1)(generator);
  };
  return source;
}

int32_t Random(int32_t Range) {
  if (Range < 1) return 0;
  const TRandomSource& source = RandomSource();
  return source ? source(Range) : 0;
}
