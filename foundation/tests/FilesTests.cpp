/*
 * Checks the file, folder and program-launch helpers on files built in a fresh temporary folder.
 * The helpers take and return system names in code page 932, while the tests prepare and inspect
 * the same places through native UTF-8 paths, so most cases also prove the conversion between the
 * two. Launches through ShellOpen and the help functions are caught in a TRecordedStarts and
 * compared as program, arguments and work folder; ExecuteAndWait alone runs a real helper program.
 * Environment variables and the program folder are overridden before the call that reads them, so
 * the order of set-up and call matters.
 */
#include <gtest/gtest.h>

#include "platform/system/Cp932.h"
#include "foundation/calendar/DateStrs.h"
#include "foundation/calendar/TimeStrs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QTimer>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/system/AppPaths.h"
#include "foundation/model/Files.h"
#include "platform/system/Processes.h"
#include "testsupport/TestSandbox.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const TStrings& List) { return List.Strings(); }

// The file list returns links resolved to their real place, and the temporary folder may itself be
// reached through a link, so expected paths must be made canonical before they are turned into
// system names.
std::string Canonical(const fs::path& P) { return SystemFileName(fs::canonical(P).string()); }

}  // namespace

// A document goes to xdg-open and its Params are dropped, while an executable is started itself
// with Params split into separate arguments. Quotes around a name are removed and a backslash
// counts as a separator. A URL passes unchanged, space included, and has no work folder.
TEST(ShellOpen, PassesNameAsOneArgumentAndRunsInItsFolder) {
  TTempDir tmp;
  // In code page 932 the second byte of 予 (97 5C) and of 表 (95 5C) equals a backslash. Code that
  // searches these names byte by byte would cut them in the middle of a character, which is why
  // they appear throughout the tests.
  const fs::path folder = tmp.Path() / Cp932ToUtf8("My 予定");
  fs::create_directory(folder);
  WriteFileBytes(folder / "a.txt", "text");
  WriteFileBytes(folder / "tool", "#!/bin/true\n");
  // The execute permission sets this file apart from a.txt, and the table expects it to be run
  // directly.
  fs::permissions(folder / "tool", fs::perms::owner_all);
  const std::string folderSys = tmp.File("My 予定");
  const std::string folderNative = folder.string();
  const struct {
    std::string FileName, Params;
    TProcessStart Expected;
  } cases[] = {
      {folderSys + "/a.txt", "ignored", {"xdg-open", {folderNative + "/a.txt"}, folderNative}},
      {"\"" + folderSys + "\\a.txt\"", "", {"xdg-open", {folderNative + "/a.txt"}, folderNative}},
      {folderSys + "/tool", "/a \"予定 表\"", {folderNative + "/tool", {"/a", Cp932ToUtf8("予定 表")}, folderNative}},
      {"https://example.org/a b", "", {"xdg-open", {"https://example.org/a b"}, ""}},
  };
  for (const auto& c : cases) {
    // A new recorder for each case keeps Starts down to the one launch of that case.
    TRecordedStarts rec;
    ShellOpen(c.FileName, c.Params);
    ASSERT_EQ(rec.Starts.size(), 1u) << c.FileName;
    EXPECT_EQ(rec.Starts[0].Program, c.Expected.Program) << c.FileName;
    EXPECT_EQ(rec.Starts[0].Args, c.Expected.Args) << c.FileName;
    EXPECT_EQ(rec.Starts[0].WorkDir, c.Expected.WorkDir) << c.FileName;
  }
  TRecordedStarts rec;
  // An empty name starts nothing, even when parameters are given.
  ShellOpen("", "x");
  EXPECT_TRUE(rec.Starts.empty());
}

TEST(ShowHelpTopic, OpensTopicOfHelpFileOrReportsItMissing) {
  // The topic replaces the last part of the help file's path and the anchor is appended to it;
  // with an empty topic the help file itself remains the target.
  EXPECT_EQ(HelpTopicTarget("/opt/v/Help/index.html", "style.html", "#key"), "file:///opt/v/Help/style.html#key");
  EXPECT_EQ(HelpTopicTarget("/opt/v/Help/index.html", "editbar.html", ""), "file:///opt/v/Help/editbar.html");
  EXPECT_EQ(HelpTopicTarget("/opt/v/Help/index.html", "", ""), "file:///opt/v/Help/index.html");
  // "/Help/index.html" is 16 characters long, so this compares just the end and leaves the program
  // folder open.
  EXPECT_EQ(HelpFileName().substr(HelpFileName().size() - 16), "/Help/index.html");
  TRecordedStarts rec;
  // No help file exists beside the test program, so both calls must fail without a launch and
  // leave one message each.
  EXPECT_FALSE(ShowHelpTopic("style.html", "#key"));
  EXPECT_FALSE(ShowHelpFile());
  const std::vector<std::string> messages = TakeFilesMessages();
  EXPECT_TRUE(rec.Starts.empty());
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find(HelpFileName()), std::string::npos);
}

// The shipped help opens through the desktop's handler at the page and anchor.
TEST(ShowHelpTopic, OpensThePageBesideTheHelpsFirstPage) {
  TTempDir program;
  std::filesystem::create_directories(program.Path() / "Help");
  WriteFileBytes(program.Path() / "Help" / "index.html", "<html></html>");
  // The folder is given with its closing slash, as the help path is appended to it.
  SetProgramFolderOverride(program.SysPath() + "/");
  TRecordedStarts rec;
  EXPECT_TRUE(ShowHelpTopic("stylecustbar.html", "#transparent"));
  EXPECT_TRUE(ShowHelpFile());
  // Cleared ahead of the first ASSERT, because a failing ASSERT leaves the test at once and the
  // override would then stay in force for later tests.
  SetProgramFolderOverride("");
  ASSERT_EQ(rec.Starts.size(), 2u);
  EXPECT_EQ(rec.Starts[0].Program, "xdg-open");
  ASSERT_EQ(rec.Starts[0].Args.size(), 1u);
  // A URL of the page, whatever characters the folder's path holds.
  const QUrl page(QString::fromStdString(rec.Starts[0].Args[0]), QUrl::StrictMode);
  EXPECT_TRUE(page.isValid()) << rec.Starts[0].Args[0];
  EXPECT_EQ(page.scheme(), "file");
  // toLocalFile undoes the percent escapes, so the result can be compared with the plain path on
  // disk.
  EXPECT_EQ(page.toLocalFile().toStdString(), (program.Path() / "Help" / "stylecustbar.html").string());
  EXPECT_EQ(page.fragment(), "transparent");
  EXPECT_EQ(rec.Starts[1].Args.back().find("index.html") != std::string::npos, true);
}

TEST(ExecuteAndWait, KeepsEventLoopRunningUntilProgramEnds) {
  EnsureQtApp();
  TTempDir tmp;
  const std::string done = tmp.File("done");
  // The helper program inherits the environment, which is how it learns its mode without an extra
  // argument.
  TEnvVar mode("FILES_TEST_MODE", "wait");
  // The child ends only after this timer of ours has run during the wait.
  QTimer::singleShot(0, [&] { WriteFileBytes(NativeFileName(done) + ".go", ""); });
  // The timer can fire only if events are handled during the wait. A plain blocking wait would
  // never create the ".go" file, and the child would not end. The quotes keep the path one
  // argument even if it holds spaces.
  ASSERT_TRUE(ExecuteAndWait(FILES_TEST_HELPER, "\"" + done + "\""));
  EXPECT_EQ(ReadFileBytes(NativeFileName(done)), "done");
  // A program that cannot be started gives false instead of a wait.
  EXPECT_FALSE(ExecuteAndWait(tmp.File("missing-program"), ""));
}

TEST(SpecialFolders, FollowXdgPlaces) {
  TTempDir tmp;
  TEnvVar home("HOME", tmp.Path().string());
  // With the variable unset, the settings folder falls back to .config under HOME.
  TEnvVar docs("XDG_CONFIG_HOME", std::nullopt);
  std::string path;
  GetAppDataFolder(path);
  EXPECT_EQ(path, tmp.File(".config/"));
  GetMyDocumentsFolder(path);
  EXPECT_EQ(path, tmp.File("Documents/"));
  {
    // Lives only in this block and covers the other branch, where XDG_CONFIG_HOME is set and HOME
    // no longer decides.
    TEnvVar config("XDG_CONFIG_HOME", (tmp.Path() / "conf").string());
    GetAppDataFolder(path);
    EXPECT_EQ(path, tmp.File("conf/"));
  }
  // The path still holds the previous result here, so an empty string shows that an unknown folder
  // number clears it.
  GetSpecialFolderPath(999, path);
  EXPECT_EQ(path, "");
}

// A home folder named with a letter that code page 932 lacks (josé): the places under it are the
// real folders, so the data folder and the settings are made and found there, not in a folder of
// another name beside it.
TEST(SpecialFolders, AHomeNamedOutsideTheCodePage) {
  TTempDir tmp;
  const fs::path home = tmp.Path() / "jos\xc3\xa9";
  fs::create_directory(home);
  TEnvVar env("HOME", home.string());
  TEnvVar config("XDG_CONFIG_HOME", std::nullopt);
  std::string path;
  GetMyDocumentsFolder(path);
  // The name is compared after conversion back, since code page 932 has no spelling for é. The
  // rule is that the system name must lead back to the same native folder.
  EXPECT_EQ(NativeFileName(path), (home / "Documents/").string());
  // The mapping must survive text being appended to the name, as callers build longer paths from
  // the returned folder.
  ASSERT_TRUE(ForceDirectories(path + "Velmora"));
  EXPECT_TRUE(fs::is_directory(home / "Documents" / "Velmora"));
  GetAppDataFolder(path);
  ASSERT_TRUE(ForceDirectories(path));
  WriteFileBytes(NativeFileName(path + "Velmora.ini"), "[Option]\r\n");
  EXPECT_TRUE(FileExists(path + "Velmora.ini"));
  EXPECT_TRUE(fs::exists(home / ".config" / "Velmora.ini"));
}

// Each case puts something different at the place of the private folder first. A usable place
// yields the path, and any other yields an empty string, so callers must check for that before
// appending a file name.
TEST(GetTempFolder, MakesPrivateFolderAndRefusesForeignOnes) {
  const bool root = geteuid() == 0;
  for (const RFolderCase& c : PrivateFolderCases()) {
    TTempDir tmp;
    const fs::path base = tmp.Path() / "t";
    TEnvVar env("TMPDIR", base.string());
    fs::create_directory(base);
    // The effective user id is part of the name, so users who share one TMPDIR get different
    // folders.
    const std::string name = "KivoTemp-" + std::to_string(geteuid());
    c.Prepare(base / name);
    // Giving a folder to someone else takes root rights, so without them this case cannot be
    // prepared and is passed over.
    if (!root && std::string(c.Name) == "another user's") continue;
    std::string path;
    GetTempFolder(path);
    if (!c.Usable) {
      EXPECT_EQ(path, "") << c.Name;
      continue;
    }
    EXPECT_EQ(path, SystemFileName(base.string()) + "/" + name + "/") << c.Name;
    struct stat st {};
    // lstat looks at the entry itself; stat would follow a symbolic link and report the folder
    // behind it as if it were ours.
    ASSERT_EQ(lstat((base / name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << c.Name;
    // Only the owner may enter, list or change the folder, whatever rights the prepared one had.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << c.Name;
    std::string again;
    // The second call meets the folder left by the first and has to accept it as its own.
    GetTempFolder(again);
    EXPECT_EQ(again, path) << c.Name;
  }
}

TEST(FileNames, BaseNameAndStoredName) {
  // Just the last extension is cut (a.b.txt gives a.b), both kinds of slash separate, and a dot in
  // a folder name is no extension. In 表\予定.vld only the middle one of three 5C bytes is a
  // separator; taking the last one would leave 定.
  const struct {
    const char* FileName;
    const char* Base;
  } cases[] = {
      {"C:\\dir\\a.b.txt", "a.b"}, {"dir/noext", "noext"}, {"表\\予定.vld", "予定"}, {"a.dir/file", "file"}};
  for (const auto& c : cases) {
    std::string name;
    ExtractFileBaseName(c.FileName, name);
    EXPECT_EQ(name, c.Base) << c.FileName;
  }
  TTempDir tmp;
  WriteFileBytes(tmp.Path() / "MixedCase.vld", "");
  std::string stored;
  // The lookup ignores case and returns the spelling on disk. A name that matches no file comes
  // back as it was given.
  GetStoredFileName(tmp.File("mixedcase.VLD"), stored);
  EXPECT_EQ(stored, tmp.File("MixedCase.vld"));
  GetStoredFileName(tmp.File("none.vld"), stored);
  EXPECT_EQ(stored, tmp.File("none.vld"));
}

// A folder with plain files, a sub-folder and link files (symbolic links) to files elsewhere.
class FileListTest : public testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(tmp.Path() / "dir" / "sub");
    fs::create_directories(tmp.Path() / "other");
    for (const char* name : {"a.b.txt", "B.vld", "c.vld"}) WriteFileBytes(tmp.Path() / "dir" / name, "x");
    // Replaces the "x" from the loop with 7 + 2 + 9 = 18 bytes, the size
    // WithInfoAttachesEntryFacts expects.
    WriteFileBytes(tmp.Path() / "dir" / "a.b.txt", "Caption\r\nhelp text");
    WriteFileBytes(tmp.Path() / "other" / "Real.txt", "");
    WriteFileBytes(tmp.Path() / "other" / "Doc.vld", "");
    fs::create_symlink(tmp.Path() / "other" / "Real.txt", tmp.Path() / "dir" / "Target.lnk");
    // A relative target counts from the folder of the link, not from the current folder, and the
    // upper-case extension must be recognised as well.
    fs::create_symlink("../other/Doc.vld", tmp.Path() / "dir" / "UPPER.LNK");
    Dir = tmp.File("dir/");
    Other = Canonical(tmp.Path() / "other");
  }
  TTempDir tmp;
  std::string Dir, Other;
};

// Names come in byte order, capitals first, and sub-folders are left out. A resolved link keeps
// the position of its own name: Target.lnk becomes Real.txt ahead of Doc.vld from UPPER.LNK. Masks
// ignore case.
TEST_F(FileListTest, ListsNamesResolvedLinksAndBaseNames) {
  const struct {
    const char* Mask;
    bool ResolveLinks, NoExt;
    std::vector<std::string> Expected;
  } cases[] = {
      {"*.*", false, false, {"B.vld", "Target.lnk", "UPPER.LNK", "a.b.txt", "c.vld"}},
      {"*", true, false, {"B.vld", Other + "/Real.txt", Other + "/Doc.vld", "a.b.txt", "c.vld"}},
      {"*.*", true, true, {"B", "Real", "Doc", "a.b", "c"}},
      {"*.VLD", false, false, {"B.vld", "c.vld"}},
  };
  for (const auto& c : cases) {
    TStringList list;
    // A leftover line proves that the list is emptied before it is filled.
    list.Add("stale");
    GetFileList(Dir, &list, c.Mask, c.ResolveLinks, false, c.NoExt);
    EXPECT_EQ(Lines(list), c.Expected) << c.Mask << c.ResolveLinks << c.NoExt;
  }
  // A null list is accepted and ignored.
  GetFileList(Dir, nullptr, "*", true, false, false);
}

TEST_F(FileListTest, WithInfoAttachesEntryFacts) {
  TStringList list;
  GetFileList(Dir, &list, "*.txt", true, true, true);
  // Target.lnk leads to a .txt file yet is absent, so the mask is matched against the link's own
  // name and not its target.
  ASSERT_EQ(Lines(list), std::vector<std::string>{"a.b"});
  auto* info = static_cast<TFileInfo*>(list.GetObject(0));
  // The info keeps the full name even when the listed text has lost its extension.
  EXPECT_EQ(info->Name, "a.b.txt");
  EXPECT_EQ(info->Size, 18);
  EXPECT_EQ(info->Attr & faDirectory, 0);
  EXPECT_EQ(info->Tag, 0);
  // The top seven bits of the packed time count years from 1980, so 2026 is stored as 46. From
  // 2044 on the sign bit is set, and the cast to unsigned keeps the shift from spreading it.
  const int32_t year = 1980 + ((static_cast<uint32_t>(info->Time) >> 25) & 0x7F);
  EXPECT_GE(year, 2020);
  // The attached info is released by the caller, one Free for each entry.
  info->Free();
}

TEST_F(FileListTest, FirstLines) {
  WriteFileBytes(tmp.Path() / "dir" / "empty.txt", "");
  TStringList list;
  // Without the last flag an entry reads "name|first line"; with it the text is the first line
  // alone and the name is found in the attached info. An empty file still gets an entry, with an
  // empty caption.
  GetFileFirstLines(Dir, &list, "*.txt", false);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a.b.txt|Caption", "empty.txt|"}));
  GetFileFirstLines(Dir, &list, "*.txt", true);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"Caption", ""}));
  for (int32_t i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(static_cast<TFileInfo*>(list.GetObject(i))->Name, i == 0 ? "a.b.txt" : "empty.txt");
    list.GetObject(i)->Free();
  }
}

TEST(CopyFolderFiles, CopiesWithAndWithoutOverwrite) {
  const struct {
    bool Overwrite;
    std::vector<std::string> Copied;
    std::string OldFileAfter;
  } cases[] = {{false, {"b.txt"}, "old"}, {true, {"a.txt", "b.txt"}, "new a"}};
  for (const auto& c : cases) {
    TTempDir tmp;
    fs::create_directories(tmp.Path() / "src");
    fs::create_directories(tmp.Path() / "dst");
    WriteFileBytes(tmp.Path() / "src" / "a.txt", "new a");
    WriteFileBytes(tmp.Path() / "src" / "b.txt", "new b");
    WriteFileBytes(tmp.Path() / "src" / "c.dat", "c");
    WriteFileBytes(tmp.Path() / "dst" / "a.txt", "old");
    TStringList list;
    // The list receives the files really copied. Without overwrite the existing a.txt is skipped
    // and not reported, so only b.txt appears; c.dat fails the mask in both cases.
    CopyFolderFiles(tmp.File("src"), tmp.File("dst"), "*.txt", c.Overwrite, &list);
    EXPECT_EQ(Lines(list), c.Copied);
    EXPECT_EQ(ReadFileBytes(tmp.Path() / "dst" / "a.txt"), c.OldFileAfter);
    EXPECT_EQ(ReadFileBytes(tmp.Path() / "dst" / "b.txt"), "new b");
    EXPECT_FALSE(fs::exists(tmp.Path() / "dst" / "c.dat"));
  }
}

TEST(BackupAndDeleteFile, DeletesOnlyAfterTheMoveSucceeded) {
  TTempDir tmp;
  const fs::path book = tmp.Path() / "book.vld";
  const std::string bookSys = tmp.File("book.vld");
  // Into a new folder, replacing an older backup there.
  WriteFileBytes(book, "v1");
  ASSERT_TRUE(BackupAndDeleteFile(tmp.File("Backup/"), bookSys));
  WriteFileBytes(book, "v2");
  // The backup folder may end in either slash. Content v2 below shows that the earlier backup was
  // replaced.
  ASSERT_TRUE(BackupAndDeleteFile(tmp.File("Backup\\"), bookSys));
  EXPECT_FALSE(fs::exists(book));
  EXPECT_EQ(ReadFileBytes(tmp.Path() / "Backup" / "book.vld"), "v2");
  // A backup folder that cannot be made keeps the file.
  WriteFileBytes(book, "v3");
  // A plain file occupies the folder's name, so neither that folder nor one beneath it can be
  // created.
  WriteFileBytes(tmp.Path() / "NotAFolder", "");
  EXPECT_FALSE(BackupAndDeleteFile(tmp.File("NotAFolder/"), bookSys));
  EXPECT_FALSE(MoveFileToFolder(tmp.File("NotAFolder/Deeper/"), bookSys));
  // The failed move must leave the only copy with its content untouched.
  EXPECT_EQ(ReadFileBytes(book), "v3");
  // A file moved into the folder it is in stays.
  EXPECT_TRUE(MoveFileToFolder(tmp.File("Backup/"), tmp.File("Backup/book.vld")));
  EXPECT_EQ(ReadFileBytes(tmp.Path() / "Backup" / "book.vld"), "v2");
  // Without a backup folder the file is simply deleted; a missing file reports failure.
  EXPECT_TRUE(BackupAndDeleteFile("", bookSys));
  EXPECT_FALSE(fs::exists(book));
  EXPECT_FALSE(BackupAndDeleteFile(tmp.File("Backup/"), bookSys));
  EXPECT_FALSE(MoveFileToFolder("", bookSys));
}

TEST(DeleteToRecycleBin, MovesIntoTheUsersTrash) {
  // The trash of the test sandbox's data folder, never the person's own.
  const char* data = std::getenv("XDG_DATA_HOME");
  ASSERT_NE(data, nullptr);
  // An ASSERT is needed here: with any other data folder the test has to end before it deletes
  // something.
  ASSERT_EQ(fs::path(data).parent_path(), TestSandboxFolder());
  EnsureQtApp();
  TTempDir tmp;
  WriteFileBytes(tmp.Path() / "gone.txt", "x");
  fs::create_directory(tmp.Path() / "folder");
  EXPECT_TRUE(DeleteToRecycleBin(tmp.File("gone.txt")));
  // The closing slash of a folder name must not prevent the move.
  EXPECT_TRUE(DeleteToRecycleBin(tmp.File("folder/")));
  EXPECT_FALSE(fs::exists(tmp.Path() / "gone.txt"));
  EXPECT_FALSE(fs::exists(tmp.Path() / "folder"));
  // Finding the content here proves a move into the trash rather than a plain deletion.
  EXPECT_EQ(ReadFileBytes(fs::path(data) / "Trash" / "files" / "gone.txt"), "x");
  EXPECT_FALSE(DeleteToRecycleBin(tmp.File("missing.txt")));
}

// The result is 0 for a writable file, 1 for one that can only be read, 2 for a missing one and -1
// for one that cannot even be read.
TEST(CheckFileWritable, ReadOnlyMissingAndLockedFiles) {
  TTempDir tmp;
  const fs::path file = tmp.Path() / "f.txt";
  WriteFileBytes(file, "x");
  WriteFileBytes(tmp.Path() / "ro.txt", "x");
  fs::permissions(tmp.Path() / "ro.txt", fs::perms(0444));
  EXPECT_EQ(CheckFileWritable(tmp.File("missing.txt")), 2);
  EXPECT_EQ(CheckFileWritable(tmp.File("ro.txt")), 1);
  EXPECT_EQ(CheckFileWritable(tmp.File("f.txt")), 0);
  // Another holder: a shared lock still lets us read, an exclusive one keeps us out.
  const struct {
    short LockType;
    int Expected;
  } cases[] = {{F_RDLCK, 1}, {F_WRLCK, -1}};
  for (const auto& c : cases) {
    // Opened for both reading and writing, as a shared lock needs read access and an exclusive one
    // write access.
    const int fd = open(file.c_str(), O_RDWR);
    // Zeroed start and length cover the whole file, and locks of this kind require the process id
    // field to be 0.
    struct flock lock {};
    lock.l_type = c.LockType;
    lock.l_whence = SEEK_SET;
    // This kind of lock belongs to the open file and not to the process, so it conflicts with a
    // second open by the same process. An ordinary record lock would go unnoticed here.
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
    EXPECT_EQ(CheckFileWritable(tmp.File("f.txt")), c.Expected);
    // Closing the only descriptor releases the lock, so the next case and the final check start
    // unlocked.
    close(fd);
  }
  EXPECT_EQ(CheckFileWritable(tmp.File("f.txt")), 0);
}

TEST(FileFacts, SizeAndIcon) {
  EnsureQtApp();
  TTempDir tmp;
  WriteFileBytes(tmp.Path() / "five", "12345");
  fs::create_directory(tmp.Path() / "dir");
  EXPECT_EQ(FileSizeByName(tmp.File("five")), 5);
  EXPECT_EQ(FileSizeByName(tmp.File("missing")), 0);
  // A missing file counts as size 0, but a folder raises an exception, so callers must tell the
  // two apart.
  EXPECT_THROW(FileSizeByName(tmp.File("dir")), Exception);
  // The size differs from the 32 by 32 of a loaded icon, so the checks can tell an untouched image
  // from a replaced one.
  QImage bitmap(16, 16, QImage::Format_ARGB32_Premultiplied);
  bitmap.fill(Qt::red);
  LoadFileIcon(tmp.File("missing"), &bitmap);
  EXPECT_EQ(bitmap.size(), QSize(16, 16));
  LoadFileIcon(tmp.File("five"), &bitmap);
  EXPECT_EQ(bitmap.size(), QSize(32, 32));
  // A null image is accepted.
  LoadFileIcon(tmp.File("five"), nullptr);
}

TEST(FileDates, LastWriteDateAndTimeText) {
  TTempDir dir;
  const std::string file = dir.File("予定.vld");
  // These bytes are 予定 in UTF-8, the native spelling of the name that File builds from code page
  // 932.
  WriteFileBytes(dir.Path() / "\xe4\xba\x88\xe5\xae\x9a.vld", "x");
  ASSERT_TRUE(SetFileLocalTime(NativeFileName(file), TDateTime{2026, 12, 13, 9, 5, 0, 0}));

  RDate date;
  RTime time;
  GetFileDateTime(file, date, time);
  EXPECT_EQ(date, (RDate{2026, 12, 13}));
  EXPECT_EQ(time, (RTime{9, 5}));
  GetFileDate(file, date);
  EXPECT_EQ(date, (RDate{2026, 12, 13}));
  std::string text;
  GetFileDateTimeText(file, text);
  // The hour has no leading zero but the minute has one, and the weekday is derived from the date:
  // 13 December 2026 is a Sunday.
  EXPECT_EQ(text, "2026年12月13日（日）9:05");

  text = "unchanged";
  // For a missing file the text is left alone, whereas GetFileDateTime overwrites both results
  // with NoDate and NoTime. Callers of the text form must set their own default first.
  GetFileDateTimeText(dir.File("missing.vld"), text);
  EXPECT_EQ(text, "unchanged");
  GetFileDateTime(dir.File("missing.vld"), date, time);
  EXPECT_EQ(date, NoDate);
  EXPECT_EQ(time, NoTime);
}
