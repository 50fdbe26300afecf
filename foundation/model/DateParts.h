// Date patterns: one side of a dated entry, a fixed date or a rule (every May 3, the second
// Sunday, the last day of the month, a holiday, an equinox, a date still to be chosen) or a signed
// distance, each field with an optional offset and step, and its text form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/system/BlockStores.h"
#include "platform/system/Classes.h"
#include "foundation/calendar/Dates.h"

// The largest step, written "_".
inline constexpr int32_t MaxDateStep = 2147483647;

class TDataItem;

// Raises EConvertError when Text holds a byte that no date text has: a control byte (a NUL among
// them) would otherwise end or split the text where a reader stops, and the date read would be
// another one.
void CheckDateTextBytes(const std::string& Text);

// Whom a date or time pattern tells of a change, in the room of one pointer, as patterns are made
// by the million: the set that holds it, which then changes as a whole (Changed(-1)), or an event
// of its own.
class TPartsChange {
public:
  TPartsChange() = default;
  ~TPartsChange() { Reset(); }
  TPartsChange(const TPartsChange&) = delete;
  TPartsChange& operator=(const TPartsChange&) = delete;

  // An event of its own; an empty one tells nobody.
  TPartsChange& operator=(TNotifyEvent Event);
  // The set that holds the pattern.
  void SetOwner(TDataItem* Owner);
  explicit operator bool() const { return FValue != 0; }
  void operator()(TObject* Sender) const;

private:
  void Reset();
  // Nothing (0), the owner with the lowest bit set, or an event on the heap.
  uintptr_t FValue = 0;
};

class TDateParts : public TObject, public TMadeInClassStore<TDateParts> {
public:
  TDateParts();

  // Zero date, offset and step, both flags off; IsEnd stays. No notification.
  void Clear();
  // Date, offset, step, relative and era flags all equal (IsEnd is not compared).
  bool Equals(const TDateParts* Value) const;
  void Assign(const TDateParts* Source);
  // Takes book defaults: every field of Value's date that is not "?" and Value's offset and step
  // when set and different.
  void Merge(const TDateParts* Value);
  // Merge (Value) would leave the pattern as it is.
  bool MergeKeeps(const TDateParts* Value) const;
  // Strips book defaults: an offset or step equal to Value's is removed. No notification.
  void DisMerge(const TDateParts* Value);
  // Fills the "?" fields from a chosen date. No notification.
  void ReflectCustDate(const RDate& CustDate);

  const RDate& Date() const { return FDate; }
  void SetDate(const RDate& Value);
  const RDate& Icmt() const { return FShift ? FShift->Icmt : NoDate; }
  void SetIcmt(const RDate& Value);
  const RDate& Step() const { return FShift ? FShift->Step : NoDate; }
  void SetStep(const RDate& Value);
  bool GetIsIcmt() const { return !(Icmt() == NoDate); }
  bool IsIcmt() const { return GetIsIcmt(); }
  bool GetIsStep() const { return !(Step() == NoDate); }
  bool IsStep() const { return GetIsStep(); }
  bool IsGengo() const { return FIsGengo; }
  void SetIsGengo(bool Value);
  bool IsRelative() const { return FIsRelative; }
  void SetIsRelative(bool Value);
  bool IsEnd() const { return FIsEnd; }
  void SetIsEnd(bool Value) { FIsEnd = Value; }

  std::string GetText() const;
  // Raises EConvertError naming the faulty part; the fields read before the fault keep their
  // values.
  void SetText(const std::string& S);

  TPartsChange OnChange;

private:
  void DoChange();
  // Offset and step together: most patterns have neither, and keep no room for them.
  void PutShift(const RDate& Icmt, const RDate& Step);
  std::string YearText() const;
  std::string MonthText() const;
  std::string DayText() const;
  // A field in the relative form: the signed count, its offset and its step.
  std::string RelativeFieldText(int32_t Field, bool First) const;
  // The offset and step of a field after its base text.
  std::string TailText(int32_t Field, std::string Base) const;
  // The bases of the fields, once steps and offsets are cut off; FieldText is the field as split.
  // The plain date most lines give, digits alone in one to three fields within their ranges
  // ("2026/5/13", "5/13", "13"), read without the general reading's field texts; false, with
  // nothing changed, for any other text.
  bool ReadPlainText(const std::string& S);
  void ReadYear(const std::string& Base, const std::string& FieldText);
  void ReadMonth(const std::string& Base, const std::string& FieldText);
  void ReadDay(const std::string& Base, const std::string& FieldText);

  struct RShift {
    RDate Icmt;
    RDate Step;
  };

  RDate FDate;
  bool FIsGengo = false;
  bool FIsRelative = false;
  bool FIsEnd = false;
  // Null while both are NoDate.
  std::unique_ptr<RShift> FShift;
};
