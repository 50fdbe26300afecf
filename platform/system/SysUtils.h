// The runtime library's small text, number and path routines, on code page 932 text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

constexpr char PathDelim = '/';

// Blanks and control characters (bytes up to 32) removed from both ends, the start or the end.
std::string Trim(const std::string& S);
std::string TrimLeft(const std::string& S);
std::string TrimRight(const std::string& S);
// ASCII letters only; double-byte characters are left as they are.
std::string UpperCase(const std::string& S);
std::string LowerCase(const std::string& S);
bool SameText(const std::string& A, const std::string& B);

std::string IntToStr(int64_t Value);
// Leading blanks, an optional sign, decimal digits or "$"/"0x" hexadecimal; nothing may follow.
bool TryStrToInt(const std::string& S, int32_t& Value);
bool TryStrToInt64(const std::string& S, int64_t& Value);
int32_t StrToIntDef(const std::string& S, int32_t Default);
// Raises EConvertError for a text that is not an integer.
int32_t StrToInt(const std::string& S);

// Decimal point "." whatever the process locale; up to 15 significant digits.
std::string FloatToStr(long double Value);
bool TryStrToFloat(const std::string& S, long double& Value);
long double StrToFloatDef(const std::string& S, long double Default);
long double StrToFloat(const std::string& S);

// Path texts; "/" and "\" both delimit, a "\" trail byte of a double-byte character does not.
std::string ExtractFileName(const std::string& FileName);
// The folder with its final delimiter.
std::string ExtractFilePath(const std::string& FileName);
// The folder without its final delimiter.
std::string ExtractFileDir(const std::string& FileName);
// The extension with its dot, or empty.
std::string ExtractFileExt(const std::string& FileName);
std::string ChangeFileExt(const std::string& FileName, const std::string& Extension);
std::string IncludeTrailingPathDelimiter(const std::string& S);
std::string ExcludeTrailingPathDelimiter(const std::string& S);

// File system facts and operations on system paths.
bool FileExists(const std::string& FileName);
bool DirectoryExists(const std::string& Dir);
// The file exists and has none of its write permissions: the read-only attribute.
bool FileIsReadOnly(const std::string& FileName);
// Why FileName cannot be read as a file, in words for the user; empty when it can.
std::string FileReadProblem(const std::string& FileName);
bool ForceDirectories(const std::string& Dir);
bool DeleteFile(const std::string& FileName);
bool RenameFile(const std::string& OldName, const std::string& NewName);

// What tells one state of a file from another without reading it: the file it is (device and
// inode) with its size and the times of its last write and last change, in nanoseconds. A rewrite
// of a file, in place or by a new file put in its place, changes it.
struct RFileStamp {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  int64_t Size = -1;
  int64_t Written = 0;
  int64_t Changed = 0;
  bool operator==(const RFileStamp&) const = default;
  // The same file with the same size and last write: only its name or links may have changed
  // since (a rename or a new link changes the time of the last change alone).
  bool SameWrite(const RFileStamp& Other) const {
    return Device == Other.Device && Inode == Other.Inode && Size == Other.Size && Written == Other.Written;
  }
};
// The stamp of the file FileName names (behind its links); false when there is no file.
bool GetFileStamp(const std::string& FileName, RFileStamp& Stamp);

// Saving a whole file so that, whatever moment the program is killed at, the file exists whole
// with its old or its new content. Bytes go to a temporary file beside FileName, flushed to the
// disk; when BackupName is not empty and FileName exists, the old content is put at BackupName
// while FileName stays in place (a hard link, or a flushed copy where links are refused, renamed
// over a backup of the same name); then the temporary file is renamed over FileName and the
// folders are flushed. The new file keeps the old one's permissions. A FileName that is a symbolic
// link is saved at the file the link leads to, the link kept. A FileName that is a device or a pipe
// is written in place (nothing can be renamed over it).
// A file that cannot be written raises Exception, whose message names the file and, where the
// system tells it, why (no permission, a read-only place, a full disk, a missing folder), and
// leaves FileName and its backup as they were. A backup that cannot be made raises Exception as well when BackupRequired; otherwise the save
// goes on and the result is false. True when the file is saved with the backup asked for.
// With a backup, the file at BackupName afterwards is the very file the new one replaced, even
// when another program put a file of its own in its place while the save ran (the two are swapped
// in one step where the file system can, and the replaced one becomes the backup).
// Written, when given, gets the stamp of the file as this save wrote it: taken before it went in
// place, or after where nothing but the move changed it since, so that a write by another
// program at once after the save shows as a change. Replaced, when given, gets the stamp of the
// file the save swapped out into the backup (a file put in place by another program while the
// save ran too, where there was none before); no file (a Size of -1) where it replaced none.
bool SaveFileSafely(const std::string& FileName, const std::string& Bytes, const std::string& BackupName,
                    bool BackupRequired, RFileStamp* Written = nullptr, RFileStamp* Replaced = nullptr);
// A file kept open, so that what is written into it is seen even after another file took its place
// under its name or it was removed (a writer that had it open writes on into it).
class TFileHold {
public:
  TFileHold() = default;
  ~TFileHold() { Release(); }
  TFileHold(const TFileHold&) = delete;
  TFileHold& operator=(const TFileHold&) = delete;
  // Holds the file that FileName names now (behind its links), where it is the file of Stamp;
  // false, holding nothing, otherwise.
  bool Hold(const std::string& FileName, const RFileStamp& Stamp);
  void Release();
  bool Holding() const { return FFd >= 0; }
  // The stamp of the file held, however it is named now; false where nothing is held.
  bool GetStamp(RFileStamp& Stamp) const;
  // The content of the file held; raises Exception where it cannot be read.
  std::string Bytes() const;

private:
  int FFd = -1;
};

// The turn of the saves into the folder of one file, across processes too, held while it lives:
// every save writes its new file under one temporary name beside the file, which a second save
// would otherwise take away halfway, and a list that looks at its file, merges another program's
// version and writes the result keeps the turn throughout, so that no other save comes between.
// An advisory lock on the folder (behind the file's links); a folder that cannot be locked (a file
// system without such locks) is saved into without one, and a turn that does not come within ten
// seconds (another save stopped halfway) is not waited for longer. A turn the thread holds already
// is taken again at once.
class TFolderTurn {
public:
  explicit TFolderTurn(const std::string& FileName);
  ~TFolderTurn();
  TFolderTurn(const TFolderTurn&) = delete;
  TFolderTurn& operator=(const TFolderTurn&) = delete;

private:
  // The folder whose lock this object holds; empty where the thread held it already.
  std::string FFolder;
  int FFd = -1;
};
// Writes all of Bytes to the open file Fd, a write broken off by a signal taken up again: 0, or the
// system's error number of the write that failed.
int WriteAll(int Fd, std::string_view Bytes);
// Message with why a write failed, in words for the user, where the system's error number Error
// tells something the user can act on.
std::string WithWriteProblem(const std::string& Message, int Error);
// Tests stop a save midway through this hook: it is called after each file operation of
// SaveFileSafely with the operation's name, and whatever it throws leaves the save where it is,
// as a killed program would.
extern std::function<void(const char* Step)> OnSaveFileStep;

// Messages the person must know of: a file that cannot be written, a help page that cannot be
// shown, a start that cannot hand over its arguments. The one hook for all of them: the main
// program sets it to its error box, a plug-in to its own, the test main to a recorder; unset, the
// message goes to the error output (which is for the developer only).
extern std::function<void(const std::string& Message)> OnFilesMessage;
// Hands Message to OnFilesMessage, or to the error output when it is unset.
void ShowFilesMessage(const std::string& Message);

// A whole random number 0 <= n < Range (0 for a Range below 1) from the program's one source.
int32_t Random(int32_t Range);
// The source of Random: given Range, it answers a number 0 <= n < Range. Tests put in a fixed
// one and restore the saved value; an empty source makes Random answer 0.
using TRandomSource = std::function<int32_t(int32_t Range)>;
TRandomSource& RandomSource();
