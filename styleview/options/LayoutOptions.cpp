/*
 * Implements the options common to every page part, the application of built-in presets to a part,
 * and the list that owns the parts. Values are found through the value tables: each class answers
 * for its own numbers and passes the rest to its parent. Kind, main flag and rectangle bypass the
 * table and are handled by hand in reading, writing and copying. A preset first sets the rectangle
 * from the built-in style table, then applies the matching rows one after another. Fonts named in
 * those rows are resolved through a replaceable query.
 */
#include "styleview/options/LayoutOptions.h"

#include "styleview/options/DefaultStyles.h"
#include "platform/painting/Graphics.h"

// ---------------------------------------------------------------------------------------------
// Anti-alias levels and installed fonts

int32_t CheckAntiArius(int32_t Level) { return Level == 1 || Level == 2 || Level == 4 ? Level : 1; }

namespace {

// A static inside a function is set up on first call, so the query is ready even when other static
// objects ask for a font during start-up.
TFontInstalledQuery& FontInstalledQuery() {
  static TFontInstalledQuery query = ScreenHasFont;
  return query;
}

}  // namespace

bool FontInstalled(const std::string& FontName) { return FontInstalledQuery()(FontName); }

TFontInstalledQuery SetFontInstalledQuery(TFontInstalledQuery Query) {
  TFontInstalledQuery previous = std::move(FontInstalledQuery());
  // An empty query is replaced by ScreenHasFont because calling an empty std::function throws, and
  // FontInstalled calls it without a check. The old query was moved out first, so the caller can
  // put it back later.
  FontInstalledQuery() = Query ? std::move(Query) : TFontInstalledQuery(ScreenHasFont);
  return previous;
}

// ---------------------------------------------------------------------------------------------
// TLayoutOption

namespace {

// Keys, DefaultSides and LayoutSide share one numbering: 0 left, 1 top, 2 width, 3 height. A
// change of order in one must be made in all three.
const char* const LayoutKeys[4] = {"LayoutLeft", "LayoutTop", "LayoutWidth", "LayoutHeight"};
constexpr RLayout DefaultLayout{40, 40, 20, 20};
constexpr double DefaultSides[4] = {40, 40, 20, 20};
// A side read from a file, in percent of the page, within ten pages of it.
constexpr double MaxSide = 1000;

// Returns a reference so that ReadIni can assign through it. Any Side other than 0, 1 or 2 means
// the height.
double& LayoutSide(RLayout& Layout, int32_t Side) {
  return Side == 0 ? Layout.Left : Side == 1 ? Layout.Top : Side == 2 ? Layout.Width : Layout.Height;
}

}  // namespace

// Kind, main flag and rectangle are read and written by the class itself: they are stored for
// every part with values of its own, also at their defaults, and a reset keeps them.
const TOptionValueTableOf<TLayoutOption>& TLayoutOption::ValueTable() {
  // The two zeros start the value IDs and the value numbers of this chain. The first three rows
  // have no member attached, so the table cannot fill them; Back is the one display value here.
  static const TOptionValueTableOf<TLayoutOption> table(
      0, 0,
      {
          {"LayoutKind", std::monostate(), std::monostate()},
          {"IsMain", std::monostate(), std::monostate()},
          {"Layout", std::monostate(), std::monostate()},
          {"Back", &TLayoutOption::FBackInfo, RViewInfo{1, "", 0, feNormal, 0, 0, 0x000000, 0xFFFFFF, 0x000000}},
      });
  return table;
}

void TLayoutOption::CreateObjects() {
  TBaseOption::CreateObjects();
  ValueTable().CreateViewInfos(*this, [this] { return CreateViewInfo(); });
  FLayoutKind = 0;
  FIsMain = false;
  FLayout = DefaultLayout;
  // Added, not set: each class of the chain adds its own display values after its parent's, and
  // loops up to FValueCount then cover them all.
  FValueCount += ValueTable().ViewInfoCount();
}

void TLayoutOption::AssignData(TDataItem* Source) {
  TBaseOption::AssignData(Source);
  auto* source = dynamic_cast<TLayoutOption*>(Source);
  // A source that is no layout option leaves kind, main flag and rectangle as they were. The
  // fields are set directly, without change notices.
  if (!source) return;
  FLayoutKind = source->FLayoutKind;
  FIsMain = source->FIsMain;
  FLayout = source->FLayout;
}

void TLayoutOption::GetDefaultViewInfo(int32_t ValueNo, RViewInfo& Rec) {
  if (const RViewInfo* def = ValueTable().DefaultViewInfo(ValueNo))
    Rec = *def;
  else
    TBaseOption::GetDefaultViewInfo(ValueNo, Rec);
}

TViewInfo* TLayoutOption::GetViewInfo(int32_t ValueNo) {
  const int32_t id = ValueTable().ValueIDOf(ValueNo);
  // A negative ID means the number is not in this table, so the base class gets to answer.
  return id >= 0 ? GetViewInfoByID(id) : TBaseOption::GetViewInfo(ValueNo);
}

TViewInfo* TLayoutOption::GetViewInfoByID(int32_t ValueID) {
  if (TViewInfo* v = TBaseOption::GetViewInfoByID(ValueID)) return v;
  return ValueTable().ViewInfoByID(*this, ValueID);
}

void TLayoutOption::GetValueKey(int32_t ValueNo, std::string& Key) {
  if (const char* key = ValueTable().KeyOfValueNo(ValueNo))
    Key = key;
  else
    TBaseOption::GetValueKey(ValueNo, Key);
}

// IDs start at 0 in this chain, so the next free ID is also the number of IDs in use.
int32_t TLayoutOption::GetValueIDCount() { return ValueTable().NextValueID(); }

void TLayoutOption::PrintViewReady() {}

void TLayoutOption::ReadIni(TCustomIniFile* IniFile, const std::string& Section) {
  TBaseOption::ReadIni(IniFile, Section);
  // Tested after the base class has read. With a built-in style set, the values come from the
  // preset, and the stored ones are passed over.
  if (FDefaultIndex >= 0) return;
  FLayoutKind = IniFile->ReadInteger(Section, "LayoutKind", 0);
  FIsMain = IniFile->ReadBool(Section, "IsMain", false);
  for (int32_t side = 0; side < 4; ++side) {
    // The default serves twice: for a missing key and as the fallback handed to BoundedNumber. A
    // section without LayoutLeft gives 40.
    LayoutSide(FLayout, side) =
        BoundedNumber(IniFile->ReadFloat(Section, LayoutKeys[side], DefaultSides[side]), MaxSide, DefaultSides[side]);
  }
}

void TLayoutOption::WriteIni(TCustomIniFile* IniFile, const std::string& Section) {
  TBaseOption::WriteIni(IniFile, Section);
  if (FDefaultIndex >= 0) return;
  IniFile->WriteInteger(Section, "LayoutKind", FLayoutKind);
  IniFile->WriteBool(Section, "IsMain", FIsMain);
  for (int32_t side = 0; side < 4; ++side) IniFile->WriteFloat(Section, LayoutKeys[side], LayoutSide(FLayout, side));
}

void TLayoutOption::SetIsMain(bool Value) {
  Changing(-1);
  FIsMain = Value;
  Changed(-1);
}

void TLayoutOption::SetLayout(const RLayout& Value) {
  Changing(-1);
  FLayout = Value;
  Changed(-1);
}

bool TLayoutOption::SetPresetValue(const std::string& Key, const TOptionValue& Value) {
  // IsMain has no member in the table, so it is caught here, at the end of the chain that
  // TLayoutOptionOf climbs. Only a real bool is taken; an integer 1 returns false and changes
  // nothing.
  if (Key == "IsMain") {
    if (const bool* main = std::get_if<bool>(&Value)) {
      SetIsMain(*main);
      return true;
    }
    return false;
  }
  return ValueTable().SetByKey(*this, Key, Value);
}

TViewInfo* TLayoutOption::FindViewInfo(const std::string& Name) {
  // GetValueKey and GetViewInfo are virtual, so the search covers the display values of derived
  // classes as well. The first match wins.
  for (int32_t i = 0; i < FValueCount; ++i) {
    std::string key;
    GetValueKey(i, key);
    if (key == Name) return GetViewInfo(i);
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Presets

namespace {

// A preset number or text; a font choice is resolved against the installed fonts.
double PresetNumber(const TPresetValue& Value) {
  if (const bool* b = std::get_if<bool>(&Value)) return *b ? 1 : 0;
  if (const int32_t* i = std::get_if<int32_t>(&Value)) return *i;
  if (const double* d = std::get_if<double>(&Value)) return *d;
  return 0;
}

std::string PresetText(const TPresetValue& Value) {
  // Otherwise is used without asking whether it is installed itself.
  if (const auto* choice = std::get_if<RFontChoice>(&Value))
    return FontInstalled(choice->Wanted) ? choice->Wanted : choice->Otherwise;
  if (const auto* text = std::get_if<std::string>(&Value)) return *text;
  return std::string();
}

bool IsPresetText(const TPresetValue& Value) {
  return std::holds_alternative<std::string>(Value) || std::holds_alternative<RFontChoice>(Value);
}

bool SetViewAttribute(TViewInfo* View, TPresetAttribute Attribute, const TPresetValue& Value) {
  if (!View) return false;
  // Text and numbers are kept apart: a font name accepts text only, the other attributes accept
  // numbers only, and a mismatch returns false with the view untouched.
  const bool text = IsPresetText(Value);
  if (Attribute == TPresetAttribute::paFontName) {
    if (!text) return false;
    View->SetFontName(PresetText(Value));
    return true;
  }
  if (text) return false;
  const double number = PresetNumber(Value);
  // The conversion drops the fraction: 10.5 becomes 10 for whole-number attributes, while font
  // size and line width take number and keep 10.5. A bool arrives as 1 or 0.
  const auto whole = static_cast<int32_t>(number);
  switch (Attribute) {
    case TPresetAttribute::paStatus: View->SetStatus(whole); return true;
    case TPresetAttribute::paFontSize: View->SetFontSize(number); return true;
    case TPresetAttribute::paFontStyleEx: View->SetFontStyleEx(static_cast<TFontStyleEx>(whole)); return true;
    case TPresetAttribute::paDecorate: View->SetDecorate(whole); return true;
    case TPresetAttribute::paLineWidth: View->SetLineWidth(number); return true;
    case TPresetAttribute::paTextColor: View->SetTextColor(whole); return true;
    case TPresetAttribute::paBackColor: View->SetBackColor(whole); return true;
    case TPresetAttribute::paDecorateColor: View->SetDecorateColor(whole); return true;
    default: return false;
  }
}

}  // namespace

void TLayoutOption::ApplyDefaultStyleLayout(int32_t StyleNo) {
  const RDefaultStyle* style = DefaultStyle(StyleNo);
  const int32_t index = GetIndex();
  // The index is checked before PartKind reads a digit. A kind 4 part at index 6 of style 9 gets
  // 2, 35, 11, 5; a kind 3 part there keeps its rectangle.
  if (!style || index < 0 || index >= style->PartCount() || style->PartKind(index) != FLayoutKind) return;
  SetLayout(style->Parts[index].Layout);
}

void TLayoutOption::ApplyPresetRows(int32_t StyleNo, const std::vector<RPresetRow>& Rows) {
  ApplyDefaultStyleLayout(StyleNo);
  const int32_t index = GetIndex();
  // Rows run in list order, so a later row overrides an earlier one. General rows with -1
  // therefore belong before those for a single style or part.
  for (const RPresetRow& row : Rows)
    if ((row.StyleNo < 0 || row.StyleNo == StyleNo) && (row.PartIndex < 0 || row.PartIndex == index))
      ApplyPresetRow(row);
}

bool TLayoutOption::ApplyPresetRow(const RPresetRow& Row) {
  if (Row.Attribute == TPresetAttribute::paNone) {
    if (IsPresetText(Row.Value)) return SetPresetValue(Row.Name, PresetText(Row.Value));
    return std::visit(
        [&](const auto& v) {
          // Never reached at run time, since IsPresetText has already caught font choices. It is
          // here because std::visit compiles the lambda for every alternative, and RFontChoice is
          // not passed on as an option value.
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, RFontChoice>)
            return false;
          else
            return SetPresetValue(Row.Name, v);
        },
        Row.Value);
  }
  // Wrapped in std::string so that the characters are compared and not the two pointers.
  if (std::string(Row.Name) != AllViewInfos) return SetViewAttribute(FindViewInfo(Row.Name), Row.Attribute, Row.Value);
  bool done = false;
  // The call stands left of the || so that it runs for every display value; with done in front,
  // the loop would set only the first one that succeeds.
  for (int32_t i = 0; i < FValueCount; ++i) done = SetViewAttribute(GetViewInfo(i), Row.Attribute, Row.Value) || done;
  return done;
}

// ---------------------------------------------------------------------------------------------
// TLayoutOptionList

TLayoutOptionList::TLayoutOptionList() : TDataList(TDataItemClass::Of<TLayoutOption>()) {}

TLayoutOption* TLayoutOptionList::Add(TLayoutOptionClass OptionClass) {
  // The new part is created with this list as its owner. A default-made class has no Create and
  // yields null, which callers have to test.
  return OptionClass.Create ? OptionClass.Create(this) : nullptr;
}

TLayoutOption* TLayoutOptionList::Items(int32_t Index) const {
  return dynamic_cast<TLayoutOption*>(TDataList::Items(Index));
}

void TLayoutOptionList::PrintViewReady() {
  for (int32_t i = 0; i < Count(); ++i)
    if (TLayoutOption* part = Items(i)) part->PrintViewReady();
}
