#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "foundation/view/BaseOptions.h"
#include "platform/system/Cp932.h"
#include "testsupport/TestSupport.h"

namespace {

// An option with two display values (ValueNo 0 and 1 = ValueID 1 and 2) after a plain value
// "Count" (ValueID 0), and four presets: preset n names itself "Preset n", and sets Count to n
// and the title's text colour to n.
class TTestOption : public TBaseOption {
public:
  using TBaseOption::TBaseOption;

  void Clear() override {
    FCount = 5;
    FName.clear();
    TBaseOption::Clear();
  }
  void GetDefaultViewInfo(int32_t ValueNo, RViewInfo& Rec) override {
    if (ValueNo == 0)
      Rec = {1, "ＭＳ ゴシック", 10, feNormal, 0, 0.0, clBlack, clWhite, clBlack};
    else if (ValueNo == 1)
      Rec = {2, "", 0, feDefault, 1, 0.5, clDefault, clWhite, clGray};
    else
      TBaseOption::GetDefaultViewInfo(ValueNo, Rec);
  }
  TViewInfo* GetViewInfo(int32_t ValueNo) override {
    if (ValueNo == 0 || ValueNo == 1) return GetViewInfoByID(ValueNo + 1);
    return TBaseOption::GetViewInfo(ValueNo);
  }
  TViewInfo* GetViewInfoByID(int32_t ValueID) override {
    if (TViewInfo* v = TBaseOption::GetViewInfoByID(ValueID)) return v;
    return ValueID == 1 ? FTitle : ValueID == 2 ? FBody : nullptr;
  }
  void GetValueKey(int32_t ValueNo, std::string& Key) override {
    if (ValueNo == 0 || ValueNo == 1)
      Key = ValueNo == 0 ? "表題" : "Body";
    else
      TBaseOption::GetValueKey(ValueNo, Key);
  }
  void GetValueInfo(int32_t ValueNo, RValueInfo& Rec) override {
    if (ValueNo != 0 && ValueNo != 1) return TBaseOption::GetValueInfo(ValueNo, Rec);
    Rec = DefaultValueInfo;
    Rec.NM = ValueNo == 0 ? "表題" : "本文";
    Rec.CT = TControlType::ctViewInfo;
    Rec.ST = Rec.FS = Rec.DR = Rec.LW = Rec.TC = Rec.BC = Rec.DC = true;
    Rec.FN = ValueNo == 0 || BodyFontName;
  }
  bool CanSetFont(int32_t ValueNo) override { return ValueNo != 1; }
  bool CanSetColor(int32_t ValueNo, int32_t ColorNo) override { return ValueNo == 0 || ColorNo != 0; }
  void ReadIni(TCustomIniFile* IniFile, const std::string& Section) override {
    TBaseOption::ReadIni(IniFile, Section);
    if (FDefaultIndex < 0) FCount = IniFile->ReadInteger(Section, "Count", 5);
    if (FailRead) throw Exception("read failed");
  }
  void WriteIni(TCustomIniFile* IniFile, const std::string& Section) override {
    TBaseOption::WriteIni(IniFile, Section);
    if (FDefaultIndex < 0 && FCount != 5) IniFile->WriteInteger(Section, "Count", FCount);
    if (FailWrite) throw Exception("write failed");
  }
  void ApplyPreset(int32_t PresetNo, bool NameOnly) override {
    FName = "Preset " + std::to_string(PresetNo);
    if (NameOnly) return;
    FCount = PresetNo;
    FTitle->SetTextColor(PresetNo);
  }

  void SetCount(int32_t Value) {
    if (Value == FCount) return;
    Changing(-1);
    FCount = Value;
    Changed(-1);
  }
  int32_t Count() const { return FCount; }
  const std::string& Name() const { return FName; }
  TViewInfo* Title() const { return FTitle; }
  TViewInfo* Body() const { return FBody; }

  bool BodyFontName = true;
  bool FailRead = false;
  bool FailWrite = false;

protected:
  void CreateObjects() override {
    TBaseOption::CreateObjects();
    FTitle = CreateViewInfo();
    FBody = CreateViewInfo();
    FValueCount += 2;
  }

private:
  TViewInfo* FTitle = nullptr;
  TViewInfo* FBody = nullptr;
  int32_t FCount = 5;
  std::string FName;
};

TOwned<TTestOption> MakeOption() {
  EnsureQtApp();
  return TOwned<TTestOption>(New<TTestOption>(nullptr));
}

// Records the change notifications of an option as "<ValueNo" and ">ValueNo".
struct TChangeLog {
  explicit TChangeLog(TDataItem* Item) {
    Item->Events().OnChanging = [this](TDataItem*, int32_t n) { Events.push_back("<" + std::to_string(n)); };
    Item->Events().OnChange = [this](TDataItem*, int32_t n) { Events.push_back(">" + std::to_string(n)); };
  }
  std::vector<std::string> Events;
};

using TEvents = std::vector<std::string>;

std::string FileText(const TTempDir& Dir, const std::string& Name) { return ReadFileBytes(NativeFileName(Dir.File(Name))); }

}  // namespace

TEST(BaseOption, DefaultsWriteOnlyTheDefaultIndex) {
  TTempDir dir;
  auto o = MakeOption();
  EXPECT_EQ(o->GetSection(), "Option");
  EXPECT_EQ(o->GetDefaultIndex(), -1);
  EXPECT_EQ(o->GetValueCount(), 2);
  o->SaveToFile(dir.File("o.ini"), "", false);
  EXPECT_EQ(FileText(dir, "o.ini"), "[Option]\r\nDefaultIndex=-1\r\n\r\n");
}

TEST(BaseOption, KeysGoWhenValuesReturnToTheirDefaults) {
  TTempDir dir;
  const std::string file = dir.File("o.ini");
  WriteFileBytes(NativeFileName(file), "[Other]\r\nKey=kept\r\n");
  auto o = MakeOption();
  o->Title()->SetFontName("ＭＳ 明朝");
  o->SetCount(7);
  o->SaveToFile(file, "Mine", true);
  EXPECT_EQ(FileText(dir, "o.ini"),
            "[Other]\r\nKey=kept\r\n\r\n"
            "[Mine]\r\nDefaultIndex=-1\r\n表題=1,\"ＭＳ 明朝\",10,Normal,0,,clBlack,clWhite,clBlack\r\nCount=7\r\n\r\n");

  o->Title()->SetFontName("ＭＳ ゴシック");
  o->SetCount(5);
  o->SaveToFile(file, "Mine", true);
  EXPECT_EQ(FileText(dir, "o.ini"), "[Other]\r\nKey=kept\r\n\r\n[Mine]\r\nDefaultIndex=-1\r\n\r\n");
  // Without Keep the file holds this option alone.
  o->SaveToFile(file, "Mine", false);
  EXPECT_EQ(FileText(dir, "o.ini"), "[Mine]\r\nDefaultIndex=-1\r\n\r\n");
}

TEST(BaseOption, ValuesRoundTripThroughAFile) {
  TTempDir dir;
  const std::string file = dir.File("o.ini");
  auto o = MakeOption();
  o->Title()->ReflectDefault({2, "Font, with comma", 10.5, feBoldItalic, 3, 1.25, 0x123456, clDefault, clRed});
  o->Body()->SetStatus(0);
  o->SetCount(-3);
  o->SaveToFile(file, "", false);

  auto back = MakeOption();
  TChangeLog log(back.get());
  ASSERT_TRUE(back->LoadFromFile(file, ""));
  EXPECT_EQ(log.Events, (TEvents{"<-1", ">-1"}));  // one change for the whole load
  EXPECT_TRUE(TViewInfo::EqualViewInfo(back->Title(), o->Title())) << back->Title()->GetText();
  EXPECT_TRUE(TViewInfo::EqualViewInfo(back->Body(), o->Body())) << back->Body()->GetText();
  EXPECT_EQ(back->Count(), -3);
}

TEST(BaseOption, MissingFileOrSectionChangesNothing) {
  TTempDir dir;
  WriteFileBytes(dir.Path() / "o.ini", "[Other]\r\nCount=9\r\n");
  auto o = MakeOption();
  o->SetCount(8);
  EXPECT_FALSE(o->LoadFromFile(dir.File("none.ini"), ""));
  EXPECT_FALSE(o->LoadFromFile(dir.File("o.ini"), ""));
  EXPECT_EQ(o->Count(), 8);
  EXPECT_TRUE(o->LoadFromFile(dir.File("o.ini"), "Other"));
  EXPECT_EQ(o->Count(), 9);
}

TEST(BaseOption, PresetsStoreOnlyTheirNumber) {
  TTempDir dir;
  const std::string file = dir.File("p.ini");
  auto o = MakeOption();
  o->SetDefaultIndex(3);  // free-standing: built at once
  EXPECT_EQ(o->Name(), "Preset 3");
  EXPECT_EQ(o->Count(), 3);
  EXPECT_EQ(o->Title()->GetTextColor(), 3);
  EXPECT_TRUE(o->GetDefaultReflected());
  o->SaveToFile(file, "", false);
  EXPECT_EQ(FileText(dir, "p.ini"), "[Option]\r\nDefaultIndex=3\r\n\r\n");

  auto other = MakeOption();
  other->SetDefaultIndex(1);
  ASSERT_TRUE(other->LoadFromFile(file, ""));
  EXPECT_EQ(other->GetDefaultIndex(), 3);
  EXPECT_EQ(other->Count(), 3);
  EXPECT_EQ(other->Title()->GetTextColor(), 3);

  // The index does not change, so no preset is applied: the values stay as Clear left them.
  auto same = MakeOption();
  same->SetDefaultIndex(3);
  ASSERT_TRUE(same->LoadFromFile(file, ""));
  EXPECT_EQ(same->Count(), 5);
  EXPECT_EQ(same->Title()->GetTextColor(), clBlack);

  TChangeLog log(same.get());
  same->SetDefaultIndex(3);
  EXPECT_TRUE(log.Events.empty());
  same->SetDefaultIndex(2);
  EXPECT_EQ(log.Events, (TEvents{"<-1", ">-1"}));
}

TEST(BaseOption, PresetInAListIsBuiltOnRequest) {
  EnsureQtApp();
  TOwned<TDataList> list(New<TDataList>(TDataItemClass::Of<TTestOption>()));
  auto* o = dynamic_cast<TTestOption*>(list->Add(""));
  o->SetCount(9);
  o->SetDefaultIndex(2);
  EXPECT_EQ(o->Name(), "Preset 2");
  EXPECT_EQ(o->Count(), 9);
  EXPECT_FALSE(o->GetDefaultReflected());
  TChangeLog log(o);
  o->ApplyDefaultIndex();
  EXPECT_TRUE(log.Events.empty());  // building a preset is no change
  EXPECT_EQ(o->Count(), 2);
  EXPECT_TRUE(o->GetDefaultReflected());
  o->SetCount(4);
  o->ApplyDefaultIndex();  // built once
  EXPECT_EQ(o->Count(), 4);
}

TEST(BaseOption, ValueDescriptionsLimitWhatIsKept) {
  auto o = MakeOption();
  o->BodyFontName = false;
  TOwned<TViewInfo> v(New<TViewInfo>());
  v->ReflectDefault({1, "ＭＳ 明朝", 12, feBold, 2, 1.0, clRed, clBlue, clGreen});
  o->AssignViewInfo(2, v.get());  // pasted as it is
  EXPECT_EQ(o->Body()->GetFontName(), "ＭＳ 明朝");

  auto copy = MakeOption();
  copy->BodyFontName = false;
  copy->Assign(o.get());
  EXPECT_EQ(copy->Body()->GetFontName(), "");
  EXPECT_EQ(copy->Body()->GetFontSize(), 12);

  RValueInfo rec = DefaultValueInfo;
  rec.NM = "x";
  rec.DC = true;
  copy->ReflectValueInfo(copy->Body(), rec);
  EXPECT_EQ(copy->Body()->GetDecorate(), -1);
  EXPECT_EQ(copy->Body()->GetDecorateColor(), clGreen);
  EXPECT_EQ(copy->Body()->GetLineWidth(), -1.0);
  EXPECT_EQ(copy->Body()->GetBackColor(), clDefault);
  EXPECT_EQ(copy->Body()->GetStatus(), 1);
  EXPECT_EQ(copy->Body()->GetFontStyleEx(), feBold);

  rec.NM.clear();  // a value without description is left alone
  o->ReflectValueInfo(o->Body(), rec);
  EXPECT_EQ(o->Body()->GetDecorate(), 2);
}

TEST(BaseOption, CommonFontAndColours) {
  auto o = MakeOption();
  TChangeLog log(o.get());
  o->SetFontAll("", 0);
  EXPECT_EQ(o->Title()->GetFontName(), "ＭＳ ゴシック");
  o->SetFontAll("メイリオ", 0);
  EXPECT_EQ(o->Title()->GetFontName(), "メイリオ");
  EXPECT_EQ(o->Title()->GetFontSize(), 10);
  EXPECT_EQ(o->Body()->GetFontName(), "");
  o->SetColorAll(0, clRed);
  o->SetColorAll(1, clBlue);
  EXPECT_EQ(o->Title()->GetTextColor(), clRed);
  EXPECT_EQ(o->Body()->GetTextColor(), clDefault);
  EXPECT_EQ(o->Body()->GetBackColor(), clBlue);
  o->ConvertLineWidths([](double w) { return w * 2; });
  EXPECT_EQ(o->Body()->GetLineWidth(), 1.0);
  EXPECT_EQ(log.Events, (TEvents{"<-1", ">-1", "<-1", ">-1", "<-1", ">-1", "<-1", ">-1", "<-1", ">-1"}));

  log.Events.clear();
  o->Body()->SetStatus(1);  // a change inside a view info is a change of the option
  EXPECT_EQ(log.Events, (TEvents{"<0", ">0"}));
}

// A value that does not read takes its key's default and the file counts as read in part; a save
// that fails leaves the file as it was.
TEST(BaseOption, ABadValueOrAFailedSaveLeavesNoTrace) {
  TTempDir dir;
  const std::string file = dir.File("o.ini");
  const std::string stored = "[Option]\r\nDefaultIndex=-1\r\nBody=1,,0,,,,nocolour,,\r\n";
  WriteFileBytes(NativeFileName(file), stored);
  auto o = MakeOption();
  EXPECT_TRUE(o->LoadFromFile(file, ""));
  RViewInfo body;
  o->GetDefaultViewInfo(1, body);
  EXPECT_TRUE(o->Body()->EqualDefault(body));
  EXPECT_EQ(o->DamagedFile(), file);
  // The batch of the load is closed: later changes are reported again.
  TChangeLog log(o.get());
  o->SetCount(1);
  EXPECT_EQ(log.Events, (TEvents{"<-1", ">-1"}));

  o->FailWrite = true;
  EXPECT_THROW(o->SaveToFile(file, "", false), Exception);
  EXPECT_EQ(FileText(dir, "o.ini"), stored);  // the file is not deleted before the new one is written
}

// A settings file that is there but cannot be read (a failing disk, a link to what cannot be
// read) is said, and no later save writes over it: it still holds what this start went without.
// Once the file is gone, saving writes again.
TEST(BaseOption, AFileThatCannotBeReadIsNotWrittenOver) {
  TTempDir dir;
  const std::string file = dir.File("o.ini");
  namespace fs = std::filesystem;
  fs::create_symlink("/proc/self/mem", NativeFileName(file));
  TakeFilesMessages();
  auto o = MakeOption();
  o->SetCount(8);
  EXPECT_FALSE(o->LoadFromFile(file, ""));
  EXPECT_EQ(o->Count(), 8);
  ASSERT_EQ(TakeFilesMessages().size(), 1u);

  EXPECT_THROW(o->SaveToFile(file, "", false), Exception);
  EXPECT_TRUE(fs::is_symlink(NativeFileName(file)));
  // Another file of the same option is written as before.
  o->SaveToFile(dir.File("other.ini"), "", false);
  EXPECT_NE(FileText(dir, "other.ini").find("Count=8"), std::string::npos);

  fs::remove(NativeFileName(file));
  o->SaveToFile(file, "", false);
  EXPECT_NE(FileText(dir, "o.ini").find("Count=8"), std::string::npos);
}