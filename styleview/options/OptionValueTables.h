// Value tables of the option classes. Every option class describes its own settings as rows, one
// per value in value-ID order: the value's name (its ini key), where the class keeps it and its
// default. Value IDs number all values along the class chain, a class's first ID following the
// last of its parent; value numbers number only the display values (those kept in a view info) in
// the same order. From its rows a class's table answers the numbering questions, creates, resets,
// copies, reads and writes the class's own values, and sets them by name for the presets.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/view/BaseOptions.h"
#include "platform/system/IniFiles.h"
#include "foundation/model/ViewInfos.h"

// The largest size a number read from a style file keeps: far beyond what any page asks (sizes,
// margins, percents and counts of a page stay within it), so that a damaged or hand-edited value
// cannot take the drawing's arithmetic past its limits.
inline constexpr int32_t MaxStoredNumber = 10000;

// A number read from a file within the bounds above; a double that is no number takes Default.
inline int32_t StoredNumber(int32_t Value) { return std::clamp(Value, -MaxStoredNumber, MaxStoredNumber); }
inline double StoredNumber(double Value, double Default) { return BoundedNumber(Value, MaxStoredNumber, Default); }

// A value given by name: by a preset row, or the default of a plain value.
using TOptionValue = std::variant<bool, int32_t, double, std::string>;

// A value that the class keeps in a form of its own and stores as text (a date, a set).
template <class C>
struct RTextAccess {
  std::string (*Get)(const C& Option);
  void (*Set)(C& Option, const std::string& Text);
  // Whether a text read from a file reads as written; null: every text does.
  bool (*Readable)(const std::string& Text) = nullptr;
};

// Where a row's value lives. std::monostate: the class reads, writes and resets the value itself.
template <class C>
using TOptionField = std::variant<std::monostate, bool C::*, int32_t C::*, double C::*, std::string C::*,
                                  TViewInfo* C::*, RTextAccess<C>>;

// A row's default: a plain value's value, the text of a text value, or a display value's record.
using TOptionDefault = std::variant<std::monostate, bool, int32_t, double, std::string, RViewInfo>;

template <class C>
struct ROptionValueRow {
  const char* Key;
  TOptionField<C> Field;
  TOptionDefault Default;
  // Applied to an integer read from a file (a stored value the program could not use).
  int32_t (*ReadCheck)(int32_t Value) = nullptr;
  // False: a key stored, reset and copied with the values that is not one of them (no value ID).
  bool IsValue = true;
};

// The numbering part of a class's table.
class TOptionValueTable {
public:
  int32_t FirstValueID() const { return FFirstValueID; }
  // The class's own values.
  int32_t ValueIDCount() const { return static_cast<int32_t>(FKeys.size()); }
  int32_t NextValueID() const { return FFirstValueID + ValueIDCount(); }
  int32_t FirstValueNo() const { return FFirstValueNo; }
  int32_t ViewInfoCount() const { return static_cast<int32_t>(FViewInfoIDs.size()); }
  int32_t NextValueNo() const { return FFirstValueNo + ViewInfoCount(); }

  bool IsOwnValueNo(int32_t ValueNo) const { return ValueNo >= FFirstValueNo && ValueNo < NextValueNo(); }
  bool IsOwnValueID(int32_t ValueID) const { return ValueID >= FFirstValueID && ValueID < NextValueID(); }
  // The value ID of one of the class's display values; -1 for any other number.
  int32_t ValueIDOf(int32_t ValueNo) const;
  // The value number of one of the class's display values; -1 for any other ID.
  int32_t ValueNoOf(int32_t ValueID) const;
  // Null for a number that is not the class's own.
  const RViewInfo* DefaultViewInfo(int32_t ValueNo) const;
  // Null for an ID that is not the class's own.
  const char* KeyOfID(int32_t ValueID) const;
  const char* KeyOfValueNo(int32_t ValueNo) const { return KeyOfID(ValueIDOf(ValueNo)); }

protected:
  TOptionValueTable(int32_t FirstValueID, int32_t FirstValueNo) : FFirstValueID(FirstValueID), FFirstValueNo(FirstValueNo) {}
  void AddValue(const char* Key, const RViewInfo* Default);

private:
  int32_t FFirstValueID;
  int32_t FFirstValueNo;
  std::vector<const char*> FKeys;             // by own value ID
  std::vector<int32_t> FViewInfoIDs;          // by own value number
  std::vector<RViewInfo> FViewInfoDefaults;   // by own value number
};

// The table of option class C: the rows and what is done with them on an object of C.
template <class C>
class TOptionValueTableOf : public TOptionValueTable {
public:
  using TRow = ROptionValueRow<C>;

  // The first class of a chain, or one whose parent numbers its values by hand.
  TOptionValueTableOf(int32_t FirstValueID, int32_t FirstValueNo, std::vector<TRow> Rows)
      : TOptionValueTable(FirstValueID, FirstValueNo), FRows(std::move(Rows)) {
    for (const TRow& row : FRows) {
      if (!row.IsValue) continue;
      const RViewInfo* def = std::get_if<RViewInfo>(&row.Default);
      AddValue(row.Key, std::holds_alternative<TViewInfo* C::*>(row.Field) ? def : nullptr);
    }
  }
  // A class whose values follow those of the class of Parent.
  TOptionValueTableOf(const TOptionValueTable& Parent, std::vector<TRow> Rows)
      : TOptionValueTableOf(Parent.NextValueID(), Parent.NextValueNo(), std::move(Rows)) {}

  const std::vector<TRow>& Rows() const { return FRows; }

  // The view info of one of the class's display values; null for any other ID.
  TViewInfo* ViewInfoByID(C& Option, int32_t ValueID) const {
    const TRow* row = RowOfID(ValueID);
    if (!row) return nullptr;
    auto* field = std::get_if<TViewInfo* C::*>(&row->Field);
    return field ? Option.*(*field) : nullptr;
  }

  // Gives every display value of the class its view info, made by Make.
  template <class TMake>
  void CreateViewInfos(C& Option, TMake Make) const {
    for (const TRow& row : FRows)
      if (auto* field = std::get_if<TViewInfo* C::*>(&row.Field)) Option.*(*field) = Make();
  }

  // The plain and text values to their defaults (the display values are the base class's).
  void Reset(C& Option) const {
    for (const TRow& row : FRows) SetRow(Option, row, row.Default);
  }

  void Assign(C& Option, const C& Source) const {
    for (const TRow& row : FRows) {
      std::visit(
          [&](const auto& Field) {
            using F = std::decay_t<decltype(Field)>;
            if constexpr (std::is_same_v<F, RTextAccess<C>>)
              Field.Set(Option, Field.Get(Source));
            else if constexpr (IsPlain<F>())
              Option.*Field = Source.*Field;
          },
          row.Field);
    }
  }

  // Every plain and text value under its key, the default when the key is missing.
  void Read(C& Option, const TCustomIniFile& IniFile, const std::string& Section) const {
    for (const TRow& row : FRows) {
      std::visit(
          [&](const auto& Field) {
            using F = std::decay_t<decltype(Field)>;
            if constexpr (std::is_same_v<F, RTextAccess<C>>) {
              // A text that does not read takes the key's default, and the file counts as read in part.
              const std::string& byDefault = std::get<std::string>(row.Default);
              const std::string text = IniFile.ReadString(Section, row.Key, byDefault);
              const bool readable = !Field.Readable || Field.Readable(text);
              if (!readable) IniFile.NoteUnreadValue();
              Field.Set(Option, readable ? text : byDefault);
            } else if constexpr (IsPlain<F>()) {
              using T = std::remove_cvref_t<decltype(Option.*Field)>;
              T value = ReadIniValue<T>(IniFile, Section, row.Key, std::get<T>(row.Default));
              if constexpr (std::is_same_v<T, int32_t>) {
                value = StoredNumber(value);
                if (row.ReadCheck) value = row.ReadCheck(value);
              } else if constexpr (std::is_same_v<T, double>) {
                value = StoredNumber(value, std::get<T>(row.Default));
              }
              Option.*Field = value;
            }
          },
          row.Field);
    }
  }

  // Every plain and text value that differs from its default, in row order.
  void Write(const C& Option, TCustomIniFile& IniFile, const std::string& Section) const {
    for (const TRow& row : FRows) {
      std::visit(
          [&](const auto& Field) {
            using F = std::decay_t<decltype(Field)>;
            if constexpr (std::is_same_v<F, RTextAccess<C>>) {
              const std::string text = Field.Get(Option);
              if (text != std::get<std::string>(row.Default)) IniFile.WriteString(Section, row.Key, text);
            } else if constexpr (IsPlain<F>()) {
              using T = std::remove_cvref_t<decltype(Option.*Field)>;
              if (Option.*Field != std::get<T>(row.Default)) WriteIniValue<T>(IniFile, Section, row.Key, Option.*Field);
            }
          },
          row.Field);
    }
  }

  // Sets the plain or text value named Key; false when the class has no such value. Numbers are
  // converted to the value's type; a text value takes a text only.
  bool SetByKey(C& Option, const std::string& Key, const TOptionValue& Value) const {
    for (const TRow& row : FRows) {
      if (Key != row.Key) continue;
      TOptionDefault value;
      std::visit([&](const auto& v) { value = v; }, Value);
      return SetRow(Option, row, value);
    }
    return false;
  }

private:
  template <class F>
  static constexpr bool IsPlain() {
    return std::is_same_v<F, bool C::*> || std::is_same_v<F, int32_t C::*> || std::is_same_v<F, double C::*> ||
           std::is_same_v<F, std::string C::*>;
  }

  // Stores Value into the row's plain or text value, converting between numbers.
  static bool SetRow(C& Option, const TRow& Row, const TOptionDefault& Value) {
    bool done = false;
    std::visit(
        [&](const auto& Field) {
          using F = std::decay_t<decltype(Field)>;
          if constexpr (std::is_same_v<F, RTextAccess<C>>) {
            if (const auto* text = std::get_if<std::string>(&Value)) {
              Field.Set(Option, *text);
              done = true;
            }
          } else if constexpr (IsPlain<F>()) {
            using T = std::remove_cvref_t<decltype(Option.*Field)>;
            std::visit(
                [&](const auto& v) {
                  using V = std::decay_t<decltype(v)>;
                  if constexpr (std::is_same_v<T, V> || (std::is_arithmetic_v<T> && std::is_arithmetic_v<V>)) {
                    Option.*Field = static_cast<T>(v);
                    done = true;
                  }
                },
                Value);
          }
        },
        Row.Field);
    return done;
  }

  const TRow* RowOfID(int32_t ValueID) const {
    if (!IsOwnValueID(ValueID)) return nullptr;
    int32_t id = FirstValueID();
    for (const TRow& row : FRows) {
      if (!row.IsValue) continue;
      if (id++ == ValueID) return &row;
    }
    return nullptr;
  }

  std::vector<TRow> FRows;
};
