// Every value the built-in styles give their parts stays as recorded: for each style, the stored
// values of each part that differ from the defaults, the text of each of its display values and its
// rectangle, against the digests in fixtures/BuiltInStyleValues.txt.
//
// With VELMORA_DIGEST_DUMP set to a folder, the texts behind the digests are written there, so that
// two builds can be compared line by line; with VELMORA_DIGEST_RECORD set, the fixture is written
// anew (and the case passes).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "foundation/model/ViewInfos.h"
#include "platform/system/IniFiles.h"
#include "styleview/options/CalendarOptions.h"
#include "styleview/options/ClockOptions.h"
#include "styleview/options/DefaultStyles.h"
#include "styleview/options/ImageOptions.h"
#include "styleview/options/MemoOptions.h"
#include "styleview/options/ScheduleOptions.h"
#include "styleview/options/ScheduleStyles.h"
#include "styleview/options/TextOptions.h"
#include "testsupport/TestSupport.h"

namespace {

// The stored values of Part off their defaults, when it is of class C exactly.
template <class C>
bool WriteValuesOf(TLayoutOption* Part, TMemIniFile& Values) {
  auto* part = dynamic_cast<C*>(Part);
  if (!part) return false;
  C::ValueTable().Write(*part, Values, "Part");
  return true;
}

std::string PartText(TLayoutOption* Part) {
  TOwned<TMemIniFile> values(New<TMemIniFile>(std::string()));
  // The text parts' class after the date parts', which derive from it.
  const bool known = WriteValuesOf<TScheduleOption>(Part, *values) || WriteValuesOf<TCalendarOption>(Part, *values) ||
                     WriteValuesOf<TDateOption>(Part, *values) || WriteValuesOf<TTextOption>(Part, *values) ||
                     WriteValuesOf<TAnalogClockOption>(Part, *values) ||
                     WriteValuesOf<TDigitalClockOption>(Part, *values) || WriteValuesOf<TImageOption>(Part, *values) ||
                     WriteValuesOf<TMemoOption>(Part, *values);
  EXPECT_TRUE(known) << "a part of kind " << Part->GetLayoutKind();
  for (int32_t i = 0; i < Part->GetValueCount(); ++i)
    if (TViewInfo* v = Part->GetViewInfo(i)) values->WriteString("Views", std::to_string(i), v->GetText());
  const RLayout& r = Part->GetLayout();
  return "kind " + std::to_string(Part->GetLayoutKind()) + " main " + std::to_string(Part->GetIsMain()) + " at " +
         std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Width) + "," +
         std::to_string(r.Height) + "\n" + values->GetText();
}

}  // namespace

TEST(BuiltInStyleValues, EveryPartOfEveryStyleAsRecorded) {
  EnsureQtApp();
  const std::filesystem::path fixture =
      std::filesystem::path(VELMORA_STYLEVIEW_TESTS_DIR) / "fixtures" / "BuiltInStyleValues.txt";
  const std::map<std::string, std::string> recorded = ReadDigests(fixture);
  std::map<std::string, std::string> drawn;
  for (int32_t n = 0; n < DefaultStyleCount; ++n) {
    TOwned<TScheduleStyle> style(New<TScheduleStyle>(nullptr));
    style->SetDefaultIndex(n);
    std::string text;
    for (int32_t p = 0; p < style->GetLayoutOptionCount(); ++p)
      text += "[part " + std::to_string(p) + "]\n" + PartText(style->GetLayoutOption(p));
    const std::string name = "style" + std::to_string(n);
    if (const char* dump = std::getenv("VELMORA_DIGEST_DUMP"))
      WriteFileBytes(std::filesystem::path(dump) / (name + "-values.txt"), text);
    drawn[name] = DigestOf(text);
    if (std::getenv("VELMORA_DIGEST_RECORD")) continue;
    auto it = recorded.find(name);
    ASSERT_NE(it, recorded.end()) << "no digest recorded for " << name << ": " << drawn[name];
    EXPECT_EQ(it->second, drawn[name]) << "the values of built-in style " << n << " (" << DefaultStyle(n)->Name
                                       << ") differ from the record";
  }
  if (std::getenv("VELMORA_DIGEST_RECORD")) {
    std::ofstream out(fixture, std::ios::trunc);
    for (const auto& [name, digest] : drawn) out << name << " " << digest << "\n";
  }
}

// No built-in style lays another part over a table that shows the hours of its days: an item early
// in the day (at 2:45, say) shows, and is not drawn under a clock.
TEST(BuiltInStyleValues, NoPartLiesOverATablesHours) {
  EnsureQtApp();
  for (int32_t n = 0; n < DefaultStyleCount; ++n) {
    SCOPED_TRACE(DefaultStyle(n)->Name);
    TOwned<TScheduleStyle> style(New<TScheduleStyle>(nullptr));
    style->SetDefaultIndex(n);
    for (int32_t t = 0; t < style->GetLayoutOptionCount(); ++t) {
      auto* table = dynamic_cast<TScheduleOption*>(style->GetLayoutOption(t));
      if (!table || !table->GetTimeAreaVisible()) continue;
      // The parts before the table in the list are painted over it.
      for (int32_t above = 0; above < t; ++above) {
        const RLayout &a = style->GetLayoutOption(above)->GetLayout(), &b = table->GetLayout();
        const bool over = a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
                          b.Top < a.Top + a.Height;
        EXPECT_FALSE(over) << "part " << above << " over part " << t;
      }
    }
  }
}
