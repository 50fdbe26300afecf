#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>

#include "foundation/model/DataListUndos.h"
#include "foundation/model/FileDataLists.h"
#include "testsupport/TestSupport.h"
#include "foundation/tests/ValueItems.h"

namespace fs = std::filesystem;

namespace {

// A line item that refuses the line "!": it stands for a line that breaks the reading.
class TLineItem : public TValueItemOf<TFileDataItem> {
public:
  using TValueItemOf<TFileDataItem>::TValueItemOf;

protected:
  void ReadText(const std::string& S) override {
    if (S == "!") throw Exception("unreadable line");
    TValueItemOf<TFileDataItem>::ReadText(S);
  }
};

class TLineFile : public TFileDataList {
public:
  TLineFile() : TFileDataList(TDataItemClass::Of<TLineItem>()) {}
  TLineItem* Item(int32_t Index) { return static_cast<TLineItem*>(GetItem(Index)); }
};

using Lines = std::vector<std::string>;

struct FileDataListTest : testing::Test {
  void SetUp() override {
    DataListUndo->Clear();
    DataListUndo->SetDontAddUndo(false);
    List->SetPath(Folder());
  }
  std::string Folder() const { return Dir.SysPath() + "/"; }
  fs::path FilePath(const std::string& Name) const { return Dir.Path() / Name; }
  std::string Bytes(const std::string& Name) const { return ReadFileBytes(FilePath(Name)); }
  // The list loaded from a file "a.vld" holding Content.
  void Load(const std::string& Content) {
    WriteFileBytes(FilePath("a.vld"), Content);
    ASSERT_TRUE(List->LoadFromFile("a.vld"));
  }
  Lines Items() {
    Lines lines;
    for (int32_t i = 0; i < List->Count(); ++i) lines.push_back(List->GetItemText(i));
    return lines;
  }

  TTempDir Dir;
  TOwned<TLineFile> List = MakeOwned<TLineFile>();
};

}  // namespace

TEST_F(FileDataListTest, LoadAndSaveRoundTrip) {
  struct Case {
    std::string In, Header;
    Lines Items;
    std::string Out;
  } cases[] = {
      {"head\r\na\r\n\r\nb\r\n", "head", {"a", "", "b"}, "head\r\na\r\n\r\nb\r\n"},
      {"予定帳\nあ\rい", "予定帳", {"あ", "い"}, "予定帳\r\nあ\r\nい\r\n"},  // any line end reads
      {"a\r\n", "a", {}, "a\r\n"},                                        // line 0 is the header
      {"", "", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.In);
    List->SetHeader("");
    Load(c.In);
    EXPECT_EQ(List->GetHeader(), c.Header);
    EXPECT_EQ(Items(), c.Items);
    EXPECT_FALSE(List->GetNew());
    EXPECT_FALSE(List->Modified());
    ASSERT_TRUE(List->SaveToFile(""));
    EXPECT_EQ(Bytes("a.vld"), c.Out);
  }
}

TEST_F(FileDataListTest, HeaderOnlyWhenUsedAndNotEmpty) {
  List->Add("x");
  List->SaveToFile("a.vld");
  EXPECT_EQ(Bytes("a.vld"), "x\r\n");
  List->SetHeader("h");
  List->SetUseHeader(false);
  List->SaveToFile("");
  EXPECT_EQ(Bytes("a.vld"), "x\r\n");
}

TEST_F(FileDataListTest, NothingHappensWithoutAFile) {
  EXPECT_FALSE(List->LoadFromFile(""));
  EXPECT_FALSE(List->LoadFromFile("missing.vld"));
  EXPECT_TRUE(List->GetNew());
  EXPECT_EQ(List->FileName(), "");
  EXPECT_FALSE(List->SaveToFile(""));
  TOwned<TLineFile> noPath = MakeOwned<TLineFile>();
  EXPECT_FALSE(noPath->SaveToFile("a.vld"));
}

// The backup folder comes with the first backup.
TEST_F(FileDataListTest, BackupHoldsTheFileBeforeTheLatestSave) {
  List->Add("1");
  List->SaveToFile("a.vld");
  EXPECT_FALSE(fs::exists(FilePath("Backup")));
  List->Add("2");
  List->SaveToFile("");
  EXPECT_EQ(Bytes("Backup/a.vld"), "1\r\n");
  List->Add("3");
  List->SaveToFile("");
  EXPECT_EQ(Bytes("Backup/a.vld"), "1\r\n2\r\n");
  EXPECT_EQ(Bytes("a.vld"), "1\r\n2\r\n3\r\n");
  EXPECT_FALSE(fs::exists(FilePath("a.vld.tmp")));

  List->SetUseBackup(false);
  List->SaveToFile("");
  EXPECT_EQ(Bytes("Backup/a.vld"), "1\r\n2\r\n");
}

TEST_F(FileDataListTest, ReadOnlyFileIsReportedAndKeepsItsAttribute) {
  Load("h\r\na\r\n");
  EXPECT_FALSE(List->IsReadOnly());
  fs::permissions(FilePath("a.vld"), fs::perms::owner_read | fs::perms::group_read);
  Load("h\r\na\r\n");
  EXPECT_TRUE(List->IsReadOnly());
  EXPECT_TRUE(List->Item(0)->IsReadOnly());
  EXPECT_EQ(List->Item(0)->FileName(), "a.vld");
  EXPECT_EQ(List->Item(0)->Path(), Folder());

  List->Item(0)->SetValue("b");  // the list itself saves all the same
  List->SaveToFile("");
  EXPECT_EQ(Bytes("a.vld"), "h\r\nb\r\n");
  EXPECT_EQ(fs::status(FilePath("a.vld")).permissions(), fs::perms::owner_read | fs::perms::group_read);
}

TEST_F(FileDataListTest, AutoSaveWritesBeforeListenersHear) {
  Load("h\r\na\r\n");
  List->SetAutoSave(true);
  Lines seen;
  List->Events().OnChange = [&](TObject*) { seen.push_back(Bytes("a.vld")); };

  List->Item(0)->SetValue("b");
  List->Add("c\r\nd");  // several lines, one save at the end
  List->Delete(0);
  EXPECT_EQ(seen, (Lines{"h\r\nb\r\n", "h\r\nb\r\nc\r\nd\r\n", "h\r\nc\r\nd\r\n"}));
  EXPECT_EQ(Bytes("Backup/a.vld"), "h\r\nb\r\nc\r\nd\r\n");
  EXPECT_FALSE(List->Modified());

  // Inside a batch nothing is saved and the list stays unmodified.
  seen.clear();
  List->BeginSeting();
  List->Item(0)->SetValue("x");
  List->Add("y");
  List->EndSeting();
  EXPECT_EQ(Bytes("a.vld"), "h\r\nc\r\nd\r\n");
  EXPECT_FALSE(List->Modified());
  EXPECT_TRUE(seen.empty());
}

TEST_F(FileDataListTest, ModifiedIsReportedOncePerSave) {
  Load("h\r\na\r\n");
  int reports = 0;
  List->OnModified = [&](TObject* sender) {
    EXPECT_EQ(sender, List.get());
    ++reports;
  };
  List->Item(0)->SetValue("b");
  List->Add("c");
  EXPECT_TRUE(List->Modified());
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(Bytes("a.vld"), "h\r\na\r\n");
  List->SaveToFile("");
  EXPECT_FALSE(List->Modified());
  EXPECT_EQ(reports, 2);
}

TEST_F(FileDataListTest, ChangesBecomeUndoStepsOutsideBatches) {
  List->SetUseUndo(true);
  Load("h\r\na\r\n");
  List->SetAutoSave(true);
  EXPECT_TRUE(DataListUndo->Tasks().empty());

  List->Add("b");
  List->Item(0)->SetValue("a2");
  List->Delete(1);
  const auto& tasks = DataListUndo->Tasks();
  ASSERT_EQ(tasks.size(), 3u);
  EXPECT_NE(dynamic_cast<TTaskAdd*>(tasks[0]), nullptr);
  EXPECT_NE(dynamic_cast<TTaskEdit*>(tasks[1]), nullptr);
  EXPECT_NE(dynamic_cast<TTaskDel*>(tasks[2]), nullptr);

  DataListUndo->Undo();  // the deleted line comes back and reaches the file
  EXPECT_EQ(Bytes("a.vld"), "h\r\na2\r\nb\r\n");
  DataListUndo->Undo();
  EXPECT_EQ(Bytes("a.vld"), "h\r\na\r\nb\r\n");
}

TEST_F(FileDataListTest, FreeingAListForgetsItsStepsAndKeepsRecording) {
  TOwned<TLineFile> other = MakeOwned<TLineFile>();
  other->SetUseUndo(true);
  other->Add("x");
  List->SetUseUndo(true);
  List->Add("y");
  ASSERT_EQ(DataListUndo->Tasks().size(), 2u);
  other.reset();
  EXPECT_EQ(DataListUndo->Tasks().size(), 1u);
  EXPECT_FALSE(DataListUndo->DontAddUndo());
}

TEST_F(FileDataListTest, FailedSaveKeepsFileAndBackup) {
  struct Case {
    const char* Name;
    void (*Block)(const fs::path& Folder);
  } cases[] = {
      {"temporary file cannot be made", [](const fs::path& f) { fs::create_directory(f / "a.vld.tmp"); }},
      {"backup folder cannot be made", [](const fs::path& f) {
         fs::remove_all(f / "Backup");
         WriteFileBytes(f / "Backup", "not a folder");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(FilePath("a.vld.tmp"));
    fs::remove_all(FilePath("Backup"));
    fs::create_directory(FilePath("Backup"));
    WriteFileBytes(FilePath("Backup/a.vld"), "older\r\n");
    Load("h\r\na\r\n");
    c.Block(Dir.Path());
    const std::string backup = Bytes("Backup");
    const std::string oldBackup = fs::is_directory(FilePath("Backup")) ? Bytes("Backup/a.vld") : backup;

    List->Add("b");
    EXPECT_THROW(List->SaveToFile(""), Exception);
    EXPECT_TRUE(List->Modified());
    EXPECT_EQ(List->FileStatus(), fsNone);
    EXPECT_EQ(Bytes("a.vld"), "h\r\na\r\n");
    EXPECT_EQ(fs::is_directory(FilePath("Backup")) ? Bytes("Backup/a.vld") : Bytes("Backup"), oldBackup);

    // A save after a change reports to the owner, which hears it once while the cause lasts; the
    // changes still reach the listeners.
    List->SetAutoSave(true);
    Lines errors;
    int changes = 0;
    List->OnSaveError = [&](TObject*, const std::string& message) { errors.push_back(message); };
    List->Events().OnChange = [&](TObject*) { ++changes; };
    List->Item(0)->SetValue("c");
    List->Item(0)->SetValue("c2");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("a.vld"), std::string::npos);
    EXPECT_EQ(List->SaveError(), errors[0]);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(List->Modified());
    EXPECT_EQ(Bytes("a.vld"), "h\r\na\r\n");

    // Once the way is clear the next change saves everything.
    fs::remove_all(FilePath("a.vld.tmp"));
    if (!fs::is_directory(FilePath("Backup"))) fs::remove(FilePath("Backup"));
    List->Item(0)->SetValue("d");
    EXPECT_EQ(Bytes("a.vld"), "h\r\nd\r\nb\r\n");
    EXPECT_FALSE(List->Modified());
    EXPECT_EQ(List->SaveError(), "");

    // A cause that comes back is told again; without an owner the person hears which book and why.
    List->OnSaveError = nullptr;
    c.Block(Dir.Path());
    List->Item(0)->SetValue("e");
    EXPECT_EQ(TakeFilesMessages(), Lines{SaveFailedText("a.vld", errors[0])});
    fs::remove_all(FilePath("a.vld.tmp"));
    if (!fs::is_directory(FilePath("Backup"))) fs::remove(FilePath("Backup"));
    List->SetAutoSave(false);
    List->Events().OnChange = nullptr;
  }
}

TEST_F(FileDataListTest, FailedLoadLeavesTheListAsItWas) {
  List->SetUseUndo(true);
  Load("h\r\na\r\n");
  List->SetAutoSave(true);
  const int32_t id = List->Item(0)->ID();
  WriteFileBytes(FilePath("b.vld"), "g\r\nb\r\n!\r\nc\r\n");
  EXPECT_THROW(List->LoadFromFile("b.vld"), Exception);
  EXPECT_FALSE(List->GetSeting());
  EXPECT_EQ(List->FileStatus(), fsNone);
  EXPECT_EQ(List->FileName(), "a.vld");
  EXPECT_EQ(List->GetHeader(), "h");
  EXPECT_EQ(Items(), Lines{"a"});
  EXPECT_EQ(List->Item(0)->ID(), id);

  // The next change goes to the list's own file; the unreadable one stays as it is.
  int changes = 0;
  List->Events().OnChange = [&](TObject*) { ++changes; };
  List->Add("x");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Bytes("a.vld"), "h\r\na\r\nx\r\n");
  EXPECT_EQ(Bytes("b.vld"), "g\r\nb\r\n!\r\nc\r\n");
  DataListUndo->Undo();
  EXPECT_EQ(Bytes("a.vld"), "h\r\na\r\n");
}

namespace {

struct FileDataListListTest : testing::Test {
  void SetUp() override {
    DataListUndo->Clear();
    DataListUndo->SetDontAddUndo(false);
    fs::create_directories(Dir.Path() / "data");
    for (const char* name : {"a", "b", "c"})
      WriteFileBytes(Dir.Path() / "data" / (std::string(name) + ".vld"), std::string(name) + "\r\n1\r\n");
    Files->SetPath(Folder());
  }
  std::string Folder() const { return Dir.SysPath() + "/data/"; }
  Lines Names() { return Files->FileNames()->Strings(); }

  TTempDir Dir;
  TOwned<TFileDataListList> Files = MakeOwned<TFileDataListList>(TDataListItemClass::Of<TLineFile>(),
                                                                  TDataItemClass::Of<TLineItem>());
};

}  // namespace

// The folder of the files is only a name: neither setting it nor a new list makes anything, and a
// save into a folder that is not there (moved away while the program runs) fails, saying so, and
// makes nothing anew; once the folder is there, the save goes into it.
TEST(FileDataListList, AFolderThatIsNotThereIsNeverMade) {
  TTempDir dir;
  TOwned<TFileDataListList> files =
      MakeOwned<TFileDataListList>(TDataListItemClass::Of<TLineFile>(), TDataItemClass::Of<TLineItem>());
  files->SetPath(dir.SysPath() + "/x/y/");
  EXPECT_EQ(files->BackupPath(), dir.SysPath() + "/x/y/Backup/");
  TFileDataList* list = files->Add();
  list->SetFileName("a.vld");
  list->Add("1");
  try {
    list->SaveToFile("");
    ADD_FAILURE() << "saved into a folder that is not there";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("フォルダーが見つかりません"), std::string::npos) << e.Message();
  }
  EXPECT_TRUE(list->Modified());
  EXPECT_FALSE(fs::exists(dir.Path() / "x"));

  fs::create_directories(dir.Path() / "x/y");
  EXPECT_TRUE(list->SaveToFile(""));
  EXPECT_EQ(ReadFileBytes(dir.Path() / "x/y/a.vld"), "1\r\n");
}

TEST_F(FileDataListListTest, OpensEachFileOnce) {
  EXPECT_TRUE(Files->OpenFile("a", false, ".vld"));
  EXPECT_TRUE(Files->OpenFile("b.vld", true, ""));
  EXPECT_FALSE(Files->OpenFile("a", false, ".vld"));  // already open: nothing closes
  EXPECT_FALSE(Files->OpenFile("missing", true, ".vld"));
  EXPECT_EQ(Names(), (Lines{"a.vld", "b.vld"}));
  EXPECT_EQ(Files->FileTitles()->Strings(), (Lines{"a", "b"}));
  EXPECT_TRUE(Files->OpenFile("c", false, ".vld"));
  EXPECT_EQ(Names(), (Lines{"c.vld"}));

  TFileDataList* c = Files->GetList(0);
  EXPECT_EQ(c->Path(), Folder());
  EXPECT_EQ(c->GetHeader(), "c");
  EXPECT_TRUE(c->UseUndo());
  EXPECT_EQ(Files->FindList("c"), c);
  EXPECT_EQ(Files->FindList("c.vld"), c);
  EXPECT_EQ(Files->FindList("a"), nullptr);
  EXPECT_EQ(c->GetItem(0)->DataList(), c);
  EXPECT_EQ(static_cast<TFileDataItem*>(c->GetItem(0))->GetFileNo(), 0);
}

TEST_F(FileDataListListTest, OpenFilesIsOneBatch) {
  Files->OpenFile("a", false, ".vld");
  Lines log;
  Files->OnSetingPre = [&](TObject*, int32_t n) { log.push_back("pre " + std::to_string(n)); };
  Files->OnSetingDone = [&](TObject*, int32_t n) { log.push_back("done " + std::to_string(n)); };
  TStringList names;
  names.SetText("b\r\nc\r\nmissing\r\n");
  Files->OpenFiles(&names, false, ".vld");
  EXPECT_EQ(log, (Lines{"pre -1", "done -1"}));
  EXPECT_EQ(Names(), (Lines{"b.vld", "c.vld"}));
  EXPECT_TRUE(DataListUndo->Tasks().empty());
}

TEST_F(FileDataListListTest, RenameCloseAndFailedOpen) {
  Files->OpenFile("a", true, ".vld");
  Files->OpenFile("b", true, ".vld");
  Files->RenameList("a", "z.vld");
  Files->FindList("z")->SaveToFile("");
  EXPECT_EQ(ReadFileBytes(Dir.Path() / "data/z.vld"), "a\r\n1\r\n");
  EXPECT_TRUE(fs::exists(Dir.Path() / "data/a.vld"));
  EXPECT_FALSE(fs::exists(Dir.Path() / "data/Backup/z.vld"));
  // Renamed onto a file that exists: that file goes to the backup folder.
  Files->RenameList("b", "c.vld");
  Files->FindList("c")->SaveToFile("");
  EXPECT_EQ(ReadFileBytes(Dir.Path() / "data/c.vld"), "b\r\n1\r\n");
  EXPECT_EQ(ReadFileBytes(Dir.Path() / "data/Backup/c.vld"), "c\r\n1\r\n");
  Files->RenameList("c", "b.vld");

  Files->CloseList("z.vld");
  Files->CloseList("nothing");
  EXPECT_EQ(Names(), (Lines{"b.vld"}));

  WriteFileBytes(Dir.Path() / "data/bad.vld", "h\r\n!\r\n");
  std::string reason;
  EXPECT_FALSE(Files->OpenFile("bad", true, ".vld", reason));
  EXPECT_EQ(reason, "unreadable line");
  EXPECT_TRUE(Files->Unopened().empty());
  EXPECT_EQ(Names(), (Lines{"b.vld"}));
}

// Whatever stands under a book's name, opening it fails without an exception and leaves no list
// behind; what is there but cannot be read is kept with the reason until it opens or is forgotten,
// a name with nothing under it is not.
TEST_F(FileDataListListTest, FilesThatCannotBeOpenedAreKeptWithTheirReason) {
  const fs::path data = Dir.Path() / "data";
  struct Case {
    std::string Name;
    std::function<void(const fs::path&)> Make;
    std::string Reason;
  };
  const std::vector<Case> cases = {
      {"gone", [](const fs::path&) {}, ""},
      {"folder", [](const fs::path& P) { fs::create_directory(P); }, "ファイルではなくフォルダーです"},
      {"dangling", [&](const fs::path& P) { fs::create_symlink(data / "unmounted/x.vld", P); }, "リンク先が見つかりません"},
      {"loop", [&](const fs::path& P) { fs::create_symlink(P, P); }, "リンクが循環しています"},
      {"badline", [](const fs::path& P) { WriteFileBytes(P, "h\r\n!\r\n"); }, "unreadable line"},
      {"locked", [](const fs::path& P) {
         WriteFileBytes(P, "h\r\n1\r\n");
         fs::permissions(P, fs::perms::none);
       }, geteuid() == 0 ? "" : "読み取りが許可されていません"},
  };
  TStringList names;
  names.Add("a.vld");
  for (const Case& c : cases) {
    c.Make(data / (c.Name + ".vld"));
    names.Add(c.Name + ".vld");
  }
  Files->OpenFiles(&names, false, "");
  for (const Case& c : cases) EXPECT_EQ(Files->UnopenedReason(c.Name + ".vld"), c.Reason) << c.Name;
  EXPECT_EQ(Names().front(), "a.vld");
  EXPECT_EQ(Files->Unopened().front().FileName, "folder.vld");
  // Asked to, the files keep a name with nothing under it too, in its place, as not found; a name
  // already open is not kept.
  names.Add("a.vld");
  Files->OpenFiles(&names, false, "", true);
  EXPECT_EQ(Files->UnopenedReason("gone.vld"), FileNotFoundReason);
  EXPECT_EQ(Files->UnopenedReason("a.vld"), "");
  EXPECT_EQ(Files->Unopened().front().FileName, "gone.vld");

  // The drive comes back: the book opens and is no longer among the unopened ones.
  fs::remove(data / "dangling.vld");
  WriteFileBytes(data / "dangling.vld", "g\r\n1\r\n");
  EXPECT_TRUE(Files->OpenFile("dangling", true, ".vld"));
  EXPECT_EQ(Files->UnopenedReason("dangling.vld"), "");
  Files->ForgetUnopened("folder.vld");
  EXPECT_EQ(Files->UnopenedReason("folder.vld"), "");
  // A fresh set of files starts with nothing unopened.
  Files->OpenFiles(nullptr, false, "");
  EXPECT_TRUE(Files->Unopened().empty());
}
