#include "app/sidebars/ScheduleStyleFrames.h"

#include <cstring>
#include <optional>
#include <type_traits>
#include <variant>

#include "styleview/options/CalendarOptions.h"
#include "styleview/options/ClockOptions.h"
#include "styleview/options/DefaultStyles.h"
#include "styleview/options/ImageOptions.h"
#include "styleview/options/MemoOptions.h"
#include "foundation/view/MessageBoxes.h"
#include "styleview/options/ScheduleOptions.h"
#include "app/sidebars/ScheduleStyleValues.h"
#include "platform/system/SysUtils.h"
#include "styleview/options/TextOptions.h"

namespace {

using enum TPartValueKind;

// A plain value of a part option, or the text form of a value the option keeps in a form of its
// own (a set, the block divides).
using TPartValue = std::variant<bool, int32_t, double, std::string>;

// Calls Visit with the part's option as its own class (a date part also as its text option's
// class) until Visit answers true.
template <class F>
bool VisitOptionClasses(TLayoutOption& Part, F Visit) {
  if (auto* o = dynamic_cast<TScheduleOption*>(&Part)) return Visit(*o);
  if (auto* o = dynamic_cast<TCalendarOption*>(&Part)) return Visit(*o);
  if (auto* o = dynamic_cast<TDateOption*>(&Part)) return Visit(*o) || Visit(static_cast<TTextOption&>(*o));
  if (auto* o = dynamic_cast<TAnalogClockOption*>(&Part)) return Visit(*o);
  if (auto* o = dynamic_cast<TDigitalClockOption*>(&Part)) return Visit(*o);
  if (auto* o = dynamic_cast<TImageOption*>(&Part)) return Visit(*o);
  if (auto* o = dynamic_cast<TMemoOption*>(&Part)) return Visit(*o);
  return false;
}

// Calls Access with the option and the field of the value named Key, from the option class's
// value table; false when the part has no such value.
template <class F>
bool AccessValue(TLayoutOption& Part, const char* Key, F Access) {
  return VisitOptionClasses(Part, [&](auto& Option) {
    using C = std::remove_reference_t<decltype(Option)>;
    for (const auto& row : C::ValueTable().Rows()) {
      if (!row.IsValue || std::strcmp(row.Key, Key) != 0) continue;
      std::visit([&](const auto& Field) { Access(Option, Field); }, row.Field);
      return true;
    }
    return false;
  });
}

template <class C, class F>
constexpr bool IsPlainField() {
  return std::is_same_v<F, bool C::*> || std::is_same_v<F, int32_t C::*> || std::is_same_v<F, double C::*> ||
         std::is_same_v<F, std::string C::*>;
}

std::optional<TPartValue> ReadValue(TLayoutOption& Part, const char* Key) {
  std::optional<TPartValue> value;
  AccessValue(Part, Key, [&](auto& Option, const auto& Field) {
    using C = std::remove_reference_t<decltype(Option)>;
    using F = std::decay_t<decltype(Field)>;
    if constexpr (std::is_same_v<F, RTextAccess<C>>)
      value = Field.Get(Option);
    else if constexpr (IsPlainField<C, F>())
      value = Option.*Field;
  });
  return value;
}

// Stores a plain value as the option's setters do: nothing when it is unchanged, else between
// the option's change notices. A value kept in a form of its own is set from its text without a
// notice (the sets and the block divides are written directly by their users).
void WriteValue(TLayoutOption& Part, const char* Key, const TPartValue& Value) {
  AccessValue(Part, Key, [&](auto& Option, const auto& Field) {
    using C = std::remove_reference_t<decltype(Option)>;
    using F = std::decay_t<decltype(Field)>;
    if constexpr (std::is_same_v<F, RTextAccess<C>>) {
      if (const auto* text = std::get_if<std::string>(&Value)) Field.Set(Option, *text);
    } else if constexpr (IsPlainField<C, F>()) {
      using T = std::remove_cvref_t<decltype(Option.*Field)>;
      const auto* v = std::get_if<T>(&Value);
      if (!v || Option.*Field == *v) return;
      TDataItem& item = Option;
      item.Changing(-1);
      Option.*Field = *v;
      item.Changed(-1);
    }
  });
}

// The check list's items as a set.
TByteSet ListItems(int32_t Count) {
  TByteSet items;
  for (int32_t i = 0; i < Count && i < static_cast<int32_t>(items.size()); ++i) items.set(static_cast<size_t>(i));
  return items;
}

// The row of a part's local value by the part's kind; null without a part or such a value.
const RPartValueRow* KindRow(const TLayoutOption* Part, int32_t LocalID) {
  return Part ? PartValueRow(Part->GetLayoutKind(), LocalID) : nullptr;
}

constexpr int32_t MonthResetID = 6;
constexpr int32_t MonthResetDays = 31;

}  // namespace

TScheduleStyleFrame::TScheduleStyleFrame(TControl* AOwner)
    : TLayoutStyleFrame(AOwner, TStyleClass::Of<TScheduleStyle>()) {
  PanelTop->SetHeight(21);
  GradBoxTitle->SetStartColor(0x9999DD);
  GradBoxTitle->SetEndColor(clWhite);
  LabelTitleShadow->Font.SetColor(0x3C3C3C);
  ToolBar->SetHeight(25);
  AddButtonKind = lkDate;
  ActionDel->SetEnabled(true);
  SetAlign(alRight);
  CloseButton->SetXColor(clGray);
  SetGradationStartColor(0x9999DD);
  RecountValues();
}

TScheduleStyle* TScheduleStyleFrame::GetScheduleStyle() const { return dynamic_cast<TScheduleStyle*>(FEditedStyle); }

void TScheduleStyleFrame::GetDefaultStyleNames(std::string& CommaText) {
  CommaText.clear();
  for (const RDefaultStyle& style : DefaultStyles()) CommaText += (CommaText.empty() ? "" : ",") + std::string(style.Name);
}

void TScheduleStyleFrame::GetPartValueInfo(int32_t PartIndex, int32_t LocalID, RValueInfo& Info) {
  if (LocalID < FirstKindValueID) {
    TLayoutStyleFrame::GetPartValueInfo(PartIndex, LocalID, Info);
    return;
  }
  const RPartValueRow* row = KindRow(GetPart(PartIndex), LocalID);
  Info = row ? row->Info : DefaultValueInfo;
  if (Info.GP == PartValueGroup) Info.GP = PartIndex + PartValueGroup;
}

void TScheduleStyleFrame::GetPartGroupName(int32_t GroupNo, std::string& Name) {
  Name.clear();
  if (GroupNo < PartValueGroup) return;
  const int32_t index = GroupNo - PartValueGroup;
  TLayoutOption* part = GetPart(index);
  const int32_t kind = part ? part->GetLayoutKind() : -1;
  TLayoutStyle* style = GetLayoutStyle();
  const std::vector<std::string>* names = style ? &style->GetLayoutKindNames() : nullptr;
  const bool known = names && kind >= 0 && kind < static_cast<int32_t>(names->size());
  Name = "[" + std::to_string(index + 1) + "] " + (known ? (*names)[static_cast<size_t>(kind)] : "不明なパーツ");
}

void TScheduleStyleFrame::GetPartHelpAnchor(int32_t LayoutKind, int32_t LocalID, std::string& Anchor) {
  Anchor.clear();
  const RPartValueRow* row = PartValueRow(LayoutKind, LocalID);
  if (!row) return;
  static const char* const transparentPrefixes[PartKindCount] = {"",          "calendar",     "date", "analogclock",
                                                                 "digitalclock", "image", ""};
  const std::string prefix = std::strcmp(row->Key, "Transparent") == 0 ? transparentPrefixes[LayoutKind] : "";
  Anchor = LowerCase(prefix + row->Key);
}

void TScheduleStyleFrame::AdjustPartValueInfo(int32_t PartIndex, int32_t LocalID, RValueInfo& Info) {
  TLayoutOption* part = GetPart(PartIndex);
  const RPartValueRow* row = KindRow(part, LocalID);
  if (!row) return;
  const auto is = [&](const char* Key) { return std::strcmp(row->Key, Key) == 0; };
  if (auto* schedule = dynamic_cast<TScheduleOption*>(part)) {
    if (is("ColumnLevelStyle")) Info.SL = ColumnStyleChoices(schedule->GetColumnKind(true));
    if (is("ColumnVerticalStyle")) Info.SL = ColumnStyleChoices(schedule->GetColumnKind(false));
  } else if (auto* date = dynamic_cast<TDateOption*>(part); date && is("Style")) {
    Info.SL = DateStyleChoices(date->GetKind());
  }
}

void TScheduleStyleFrame::ShowPartValue(int32_t PartIndex, int32_t LocalID) {
  TLayoutOption* part = GetPart(PartIndex);
  const RPartValueRow* row = KindRow(part, LocalID);
  if (!row || row->Kind == pvViewInfo) {
    TLayoutStyleFrame::ShowPartValue(PartIndex, LocalID);
    return;
  }
  const std::optional<TPartValue> value = ReadValue(*part, row->Key);
  if (!value) return;
  if (const auto* b = std::get_if<bool>(&*value)) {
    ValueFrame->SetBoolean(*b);
  } else if (const auto* i = std::get_if<int32_t>(&*value)) {
    ValueFrame->SetInteger(StoredToShown(row->Kind, *i));
  } else if (const auto* d = std::get_if<double>(&*value)) {
    ValueFrame->SetDouble(row->Kind == pvPercent ? *d * 100 : *d);
  } else if (const auto* s = std::get_if<std::string>(&*value)) {
    if (row->Kind == pvSet)
      ValueFrame->SetIntegers(TextToByteSet(*s));
    else
      ValueFrame->SetString(*s);
  }
}

void TScheduleStyleFrame::StorePartValue(int32_t PartIndex, int32_t LocalID) {
  TLayoutOption* part = GetPart(PartIndex);
  const RPartValueRow* row = KindRow(part, LocalID);
  if (!row || row->Kind == pvViewInfo) {
    TLayoutStyleFrame::StorePartValue(PartIndex, LocalID);
    return;
  }
  switch (row->Kind) {
    case pvBoolean: WriteValue(*part, row->Key, ValueFrame->BooleanValue()); break;
    case pvInteger:
    case pvAntiArius:
    case pvNextItem:
    case pvPreviousItem: WriteValue(*part, row->Key, ShownToStored(row->Kind, ValueFrame->IntegerValue())); break;
    case pvDouble: WriteValue(*part, row->Key, ValueFrame->DoubleValue()); break;
    case pvPercent: WriteValue(*part, row->Key, ValueFrame->DoubleValue() / 100); break;
    case pvText:
      // The memo part's item template changes without a change notice of the option.
      if (auto* memo = dynamic_cast<TMemoOption*>(part))
        memo->SetAddProperty(ValueFrame->GetString());
      else
        WriteValue(*part, row->Key, ValueFrame->GetString());
      break;
    case pvBlockDivide: WriteValue(*part, row->Key, ValueFrame->GetString()); break;
    case pvSet: {
      // A filter that lets nothing through goes back to its default. Members the list does not
      // offer (the almanac kinds past its last item) stay as they were.
      const TByteSet items = ListItems(ValueFrame->CheckListBox->Count());
      TByteSet checked = ValueFrame->CheckedSet() & items;
      if (checked.none()) {
        checked = DefaultFilterSet(LocalID);
        ValueFrame->SetIntegers(checked);
      }
      const std::optional<TPartValue> old = ReadValue(*part, row->Key);
      const TByteSet kept = old ? TextToByteSet(std::get<std::string>(*old)) & ~items : TByteSet();
      WriteValue(*part, row->Key, ByteSetToText(checked | kept));
      break;
    }
    case pvViewInfo: break;
  }
  if (auto* schedule = dynamic_cast<TScheduleOption*>(part); schedule && LocalID == MonthResetID) {
    if (schedule->GetMonthReset() && schedule->GetCycle() * schedule->GetTerm() < MonthResetDays) {
      ShowInfoMessage("「主月以外色替え」を有効にするには、周期×期間数が３１以上なければなりません。", true);
      schedule->SetMonthReset(false);
      ValueFrame->SetInteger(0);
    }
  }
}
