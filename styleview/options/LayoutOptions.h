// Layout options: the settings of one part of a style page. Every part has a kind, may be the main
// part of the page, has a rectangle in percent of the page's drawing area and a background; each
// part kind adds its own values in a class of its own. The values of all these classes are
// numbered, named, stored and defaulted through their value tables.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/view/BaseOptions.h"
#include "foundation/model/DataLists.h"
#include "foundation/text/KivoTypes.h"
#include "styleview/options/OptionValueTables.h"

// Part kinds.
enum TLayoutKind : int32_t {
  lkSchedule = 0,
  lkCalendar = 1,
  lkDate = 2,
  lkAnalogClock = 3,
  lkDigitalClock = 4,
  lkImage = 5,
  lkMemo = 6,
};

// Anti-alias levels: 1 none, 2 low, 4 high. Any other stored level reads as 1; the drawing uses
// the level as the scale of its work bitmap.
int32_t CheckAntiArius(int32_t Level);

// Whether a font is installed; asks the screen's font list unless a test put another query in place.
bool FontInstalled(const std::string& FontName);
using TFontInstalledQuery = std::function<bool(const std::string& FontName)>;
// Puts Query in place (an empty one restores the font list) and returns the previous one.
TFontInstalledQuery SetFontInstalledQuery(TFontInstalledQuery Query);

// The attribute of a display value that a preset row sets; paNone for a plain value.
enum class TPresetAttribute : uint8_t {
  paNone,
  paStatus,
  paFontName,
  paFontSize,
  paFontStyleEx,
  paDecorate,
  paLineWidth,
  paTextColor,
  paBackColor,
  paDecorateColor,
};

// A font name that depends on the fonts installed.
struct RFontChoice {
  const char* Wanted;
  const char* Otherwise;
};

using TPresetValue = std::variant<bool, int32_t, double, std::string, RFontChoice>;

// Name of a preset row that sets an attribute of every display value of the part, Back included.
inline constexpr const char* AllViewInfos = "*";

// One value a built-in style gives one of its parts. StyleNo and PartIndex -1 match every style
// and every part.
struct RPresetRow {
  int32_t StyleNo;
  int32_t PartIndex;
  const char* Name;
  TPresetAttribute Attribute;
  TPresetValue Value;
};

class TLayoutOption;

// The class of a part's option: makes a part of that class owned by a list.
struct TLayoutOptionClass {
  TLayoutOption* (*Create)(TDataList* DataList) = nullptr;

  template <class T>
  static TLayoutOptionClass Of() {
    return {[](TDataList* list) -> TLayoutOption* { return New<T>(list); }};
  }
  bool operator==(const TLayoutOptionClass& Other) const { return Create == Other.Create; }
};

class TLayoutOption : public TBaseOption {
public:
  using TBaseOption::TBaseOption;

  static const TOptionValueTableOf<TLayoutOption>& ValueTable();

  int32_t GetLayoutKind() const { return FLayoutKind; }
  // Set by the loader and the built-in styles right after the part is made; no notice.
  void SetLayoutKind(int32_t Value) { FLayoutKind = Value; }
  bool GetIsMain() const { return FIsMain; }
  // Notifies also when the value does not change.
  void SetIsMain(bool Value);
  const RLayout& GetLayout() const { return FLayout; }
  // Notifies also when the value does not change.
  void SetLayout(const RLayout& Value);
  TViewInfo* GetBackInfo() const { return FBackInfo; }

  void GetDefaultViewInfo(int32_t ValueNo, RViewInfo& Rec) override;
  TViewInfo* GetViewInfo(int32_t ValueNo) override;
  TViewInfo* GetViewInfoByID(int32_t ValueID) override;
  void GetValueKey(int32_t ValueNo, std::string& Key) override;
  void ReadIni(TCustomIniFile* IniFile, const std::string& Section) override;
  void WriteIni(TCustomIniFile* IniFile, const std::string& Section) override;
  // The number of values along the class chain.
  virtual int32_t GetValueIDCount();
  // Called on every part when the style prepares its print view.
  virtual void PrintViewReady();
  // The class of this part, to make another part like it.
  virtual TLayoutOptionClass GetLayoutOptionClass() const { return TLayoutOptionClass::Of<TLayoutOption>(); }

  // Sets the plain value named Key along the class chain; false when there is none.
  virtual bool SetPresetValue(const std::string& Key, const TOptionValue& Value);
  // The display value named Name along the class chain; null when there is none.
  TViewInfo* FindViewInfo(const std::string& Name);
  // Sets the value of one preset row, whatever its style and part; false when the part has no
  // value of that name taking such a value.
  bool ApplyPresetRow(const RPresetRow& Row);

protected:
  void CreateObjects() override;
  void AssignData(TDataItem* Source) override;

  // Stores Value between change notices when it differs.
  template <class T>
  void SetValue(T& Field, const T& Value) {
    if (Field == Value) return;
    Changing(-1);
    Field = Value;
    Changed(-1);
  }

  // The part's rectangle in built-in style StyleNo: that of the style's part at the part's own
  // index, when that part is of the part's kind.
  virtual void ApplyDefaultStyleLayout(int32_t StyleNo);
  // The rectangle, then every row for StyleNo and the part's index, in order.
  void ApplyPresetRows(int32_t StyleNo, const std::vector<RPresetRow>& Rows);

  int32_t FLayoutKind = 0;
  bool FIsMain = false;
  RLayout FLayout{40, 40, 20, 20};
  TViewInfo* FBackInfo = nullptr;
};

// An option class C whose own values, after those of TParent, are the rows of C::ValueTable():
// the table answers the value numbering, creates, resets, copies, reads and writes them.
template <class C, class TParent>
class TLayoutOptionOf : public TParent {
public:
  using TParent::TParent;

  void GetDefaultViewInfo(int32_t ValueNo, RViewInfo& Rec) override {
    if (const RViewInfo* def = C::ValueTable().DefaultViewInfo(ValueNo))
      Rec = *def;
    else
      TParent::GetDefaultViewInfo(ValueNo, Rec);
  }
  TViewInfo* GetViewInfo(int32_t ValueNo) override {
    const int32_t id = C::ValueTable().ValueIDOf(ValueNo);
    return id >= 0 ? this->GetViewInfoByID(id) : TParent::GetViewInfo(ValueNo);
  }
  TViewInfo* GetViewInfoByID(int32_t ValueID) override {
    if (TViewInfo* v = TParent::GetViewInfoByID(ValueID)) return v;
    return C::ValueTable().ViewInfoByID(Self(), ValueID);
  }
  void GetValueKey(int32_t ValueNo, std::string& Key) override {
    if (const char* key = C::ValueTable().KeyOfValueNo(ValueNo))
      Key = key;
    else
      TParent::GetValueKey(ValueNo, Key);
  }
  void Clear() override {
    TParent::Clear();
    C::ValueTable().Reset(Self());
  }
  void ReadIni(TCustomIniFile* IniFile, const std::string& Section) override {
    TParent::ReadIni(IniFile, Section);
    if (this->FDefaultIndex < 0) C::ValueTable().Read(Self(), *IniFile, Section);
  }
  void WriteIni(TCustomIniFile* IniFile, const std::string& Section) override {
    TParent::WriteIni(IniFile, Section);
    if (this->FDefaultIndex < 0) C::ValueTable().Write(Self(), *IniFile, Section);
  }
  int32_t GetValueIDCount() override { return C::ValueTable().NextValueID(); }
  TLayoutOptionClass GetLayoutOptionClass() const override { return TLayoutOptionClass::Of<C>(); }
  // A class with preset rows (C::PresetRows()) takes the rectangle and its rows, unless JustName.
  void ApplyPreset(int32_t StyleNo, bool JustName) override {
    if constexpr (requires { C::PresetRows(); }) {
      if (!JustName) this->ApplyPresetRows(StyleNo, C::PresetRows());
    } else {
      TParent::ApplyPreset(StyleNo, JustName);
    }
  }
  bool SetPresetValue(const std::string& Key, const TOptionValue& Value) override {
    return C::ValueTable().SetByKey(Self(), Key, Value) || TParent::SetPresetValue(Key, Value);
  }

protected:
  void CreateObjects() override {
    TParent::CreateObjects();
    C::ValueTable().CreateViewInfos(Self(), [this] { return this->CreateViewInfo(); });
    this->FValueCount += C::ValueTable().ViewInfoCount();
  }
  void AssignData(TDataItem* Source) override {
    TParent::AssignData(Source);
    if (auto* source = dynamic_cast<C*>(Source)) C::ValueTable().Assign(Self(), *source);
  }

private:
  C& Self() { return static_cast<C&>(*this); }
};

// The parts of one style in page order (the order of drawing and storing); owns them.
class TLayoutOptionList : public TDataList {
public:
  TLayoutOptionList();
  using TDataList::Add;

  // A new part of OptionClass, appended to the list.
  TLayoutOption* Add(TLayoutOptionClass OptionClass);
  TLayoutOption* Items(int32_t Index) const;
  void PrintViewReady();
};
