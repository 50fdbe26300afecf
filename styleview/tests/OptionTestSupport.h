// Helpers of the option tests: sections as key lists, change logs, and the walk over a class's
// value table that every part option class must pass.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/drawing/DrawUtils.h"
#include "platform/system/IniFiles.h"
#include "styleview/options/LayoutOptions.h"
#include "testsupport/TestSupport.h"

using TKeyValues = std::vector<std::pair<std::string, std::string>>;

// The keys and values of Section, in the order of the file.
inline TKeyValues SectionValues(const TMemIniFile& Ini, const std::string& Section) {
  TKeyValues result;
  const std::string text = Ini.GetText();
  bool inside = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 2;
    if (!line.empty() && line[0] == '[') {
      inside = line == "[" + Section + "]";
      continue;
    }
    const size_t eq = line.find('=');
    if (inside && eq != std::string::npos) result.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return result;
}

inline std::vector<std::string> SectionKeys(const TMemIniFile& Ini, const std::string& Section) {
  std::vector<std::string> keys;
  for (const auto& kv : SectionValues(Ini, Section)) keys.push_back(kv.first);
  return keys;
}

// What an option with own values writes besides its own keys.
inline const std::vector<std::string> LayoutKeyNames = {"DefaultIndex", "LayoutKind",  "IsMain",      "LayoutLeft",
                                                        "LayoutTop",    "LayoutWidth", "LayoutHeight"};

// The keys an option writes into a fresh section.
inline std::vector<std::string> WrittenKeys(TBaseOption* Option) {
  TOwned<TMemIniFile> ini(New<TMemIniFile>(""));
  Option->SaveToIniFile(ini.get(), "P");
  return SectionKeys(*ini, "P");
}

// Counts the change notices of an item.
struct TNoticeCount {
  explicit TNoticeCount(TDataItem* Item) {
    Item->Events().OnChanging = [this](TDataItem*, int32_t) { ++Changing; };
    Item->Events().OnChange = [this](TDataItem*, int32_t) { ++Changed; };
  }
  int Changing = 0;
  int Changed = 0;
};

template <class T>
TOwned<T> MakePart() {
  EnsureQtApp();
  return TOwned<T>(New<T>(nullptr));
}

// A value different from Default that the stored form keeps.
inline TOptionValue OtherValue(const TOptionDefault& Default, int32_t (*ReadCheck)(int32_t)) {
  if (const bool* b = std::get_if<bool>(&Default)) return !*b;
  if (const int32_t* i = std::get_if<int32_t>(&Default)) {
    if (ReadCheck) return *i == 2 ? 4 : 2;
    return *i + 3;
  }
  if (const double* d = std::get_if<double>(&Default)) return *d + 0.25;
  return std::get<std::string>(Default) + "x";
}

// Walks the rows of class C's own table on parts made by T (T is C or derives from it): every
// display value and every stored value moved off its default is written alone, besides the
// layout keys, and reads back equal. TextSamples gives a stored text for each text value.
template <class C, class T>
void ExpectEachKeyRoundTrips(const std::map<std::string, std::string>& TextSamples = {}) {
  for (const auto& row : C::ValueTable().Rows()) {
    if (std::holds_alternative<std::monostate>(row.Field)) continue;
    SCOPED_TRACE(row.Key);
    auto part = MakePart<T>();
    C& self = *part;
    if (std::holds_alternative<TViewInfo* C::*>(row.Field)) {
      TViewInfo* v = self.*std::get<TViewInfo* C::*>(row.Field);
      ASSERT_NE(v, nullptr);
      v->SetTextColor(v->GetTextColor() == 0x123456 ? 0x654321 : 0x123456);
    } else if (std::holds_alternative<RTextAccess<C>>(row.Field)) {
      ASSERT_TRUE(TextSamples.count(row.Key)) << "no sample text";
      ASSERT_TRUE(C::ValueTable().SetByKey(self, row.Key, TextSamples.at(row.Key)));
    } else {
      ASSERT_TRUE(C::ValueTable().SetByKey(self, row.Key, OtherValue(row.Default, row.ReadCheck)));
    }
    TOwned<TMemIniFile> ini(New<TMemIniFile>(""));
    part->SaveToIniFile(ini.get(), "P");
    std::set<std::string> keys;
    for (const auto& key : SectionKeys(*ini, "P")) keys.insert(key);
    std::set<std::string> expected(LayoutKeyNames.begin(), LayoutKeyNames.end());
    expected.insert(row.Key);
    EXPECT_EQ(keys, expected);

    auto back = MakePart<T>();
    ASSERT_TRUE(back->LoadFromIniFile(ini.get(), "P"));
    TOwned<TMemIniFile> again(New<TMemIniFile>(""));
    back->SaveToIniFile(again.get(), "P");
    EXPECT_EQ(SectionValues(*again, "P"), SectionValues(*ini, "P"));
  }
}

// An empty own-value section loads the defaults and writes none of the class's keys.
template <class T>
void ExpectEmptySectionGivesDefaults() {
  auto fresh = MakePart<T>();
  auto loaded = MakePart<T>();
  TOwned<TMemIniFile> ini(New<TMemIniFile>(""));
  ini->WriteString("P", "DefaultIndex", "-1");
  ASSERT_TRUE(loaded->LoadFromIniFile(ini.get(), "P"));
  EXPECT_EQ(WrittenKeys(loaded.get()), LayoutKeyNames);
  TOwned<TMemIniFile> a(New<TMemIniFile>("")), b(New<TMemIniFile>(""));
  fresh->SaveToIniFile(a.get(), "P");
  loaded->SaveToIniFile(b.get(), "P");
  EXPECT_EQ(a->GetText(), b->GetText());
  EXPECT_TRUE(SameFloatRect(loaded->GetLayout(), RLayout{40, 40, 20, 20}));
}

// The parts of built-in style StyleNo (a schedule table as a plain layout option) built as the
// style builder does: made in page order, the kind set, the preset applied without notices.
TOwned<TLayoutOptionList> BuildDefaultStyleParts(int32_t StyleNo);

// Puts a font query in place for the life of the object.
struct TFontsInstalled {
  explicit TFontsInstalled(std::set<std::string> Names)
      : Previous(SetFontInstalledQuery([Names](const std::string& Name) { return Names.count(Name) > 0; })) {}
  ~TFontsInstalled() { SetFontInstalledQuery(Previous); }
  TFontsInstalled(const TFontsInstalled&) = delete;
  TFontsInstalled& operator=(const TFontsInstalled&) = delete;
  TFontInstalledQuery Previous;
};

// The section an option writes.
inline TKeyValues WrittenValues(TBaseOption* Option) {
  TOwned<TMemIniFile> ini(New<TMemIniFile>(""));
  Option->SaveToIniFile(ini.get(), "P");
  return SectionValues(*ini, "P");
}

// A part of class T loaded from an own-value section that holds Key with Text.
template <class T>
TOwned<T> ReadBackPart(const std::string& Key, const std::string& Text) {
  TOwned<TMemIniFile> ini(New<TMemIniFile>(""));
  ini->WriteString("P", "DefaultIndex", "-1");
  ini->WriteString("P", Key, Text);
  auto part = MakePart<T>();
  part->LoadFromIniFile(ini.get(), "P");
  return part;
}
