#include "CalendarImports.h"

#include <libical/ical.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "Cp932.h"
#include "ScheduleItems.h"
#include "SysUtils.h"
#include "VelmoraPlugins.h"

namespace {

// A repeating rule that never reaches the window (a rule by the second started long ago) is cut
// off after this many steps.
constexpr int32_t MaxRecurrenceSteps = 200000;

struct TCalendarFree {
  void operator()(icalcomponent* C) const { icalcomponent_free(C); }
};
using TCalendarPtr = std::unique_ptr<icalcomponent, TCalendarFree>;

// One occurrence in local time.
struct ROccurrence {
  RDate StartDate;
  RDate EndDate;  // the last day
  bool Timed = false;
  int32_t StartMin = 0;  // minutes of the day
  int32_t EndMin = 0;
  int32_t Order = 0;  // the order of the source, for equal starts
  std::string Line;
};

// The local form of a start or end.
struct RLocalTime {
  RDate Date;
  int32_t Min = 0;
};

icaltimezone* ZoneOf(icalproperty* Prop, icalcomponent* Calendar) {
  icalparameter* param = icalproperty_get_first_parameter(Prop, ICAL_TZID_PARAMETER);
  if (!param) return nullptr;
  const char* tzid = icalparameter_get_tzid(param);
  if (!tzid) return nullptr;
  icaltimezone* zone = Calendar ? icalcomponent_get_timezone(Calendar, tzid) : nullptr;
  if (!zone) zone = icaltimezone_get_builtin_timezone(tzid);
  return zone;
}

// T of Prop with its zone: UTC as it is, TZID by the calendar's own zone (else the built-in zone of
// that name), anything else floating.
icaltimetype WithZone(icaltimetype T, icalproperty* Prop, icalcomponent* Calendar) {
  if (T.is_date || icaltime_is_utc(T)) return T;
  if (icaltimezone* zone = ZoneOf(Prop, Calendar)) T.zone = zone;
  else T.zone = nullptr;
  return T;
}

RLocalTime ToLocal(const icaltimetype& T) {
  if (T.is_date || !T.zone) return {MakeDate(T.year, T.month, T.day), T.hour * 60 + T.minute};
  const time_t instant = icaltime_as_timet_with_zone(T, T.zone);
  std::tm local{};
  localtime_r(&instant, &local);
  return {MakeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday), local.tm_hour * 60 + local.tm_min};
}

// Whether two starts name the same occurrence (a date matches every time of its day).
bool SameStart(const icaltimetype& A, const icaltimetype& B) {
  if (A.is_date || B.is_date) return A.year == B.year && A.month == B.month && A.day == B.day;
  if (A.zone && B.zone) return icaltime_as_timet_with_zone(A, A.zone) == icaltime_as_timet_with_zone(B, B.zone);
  return icaltime_compare(A, B) == 0;
}

bool Contains(const std::vector<icaltimetype>& List, const icaltimetype& T) {
  return std::any_of(List.begin(), List.end(), [&](const icaltimetype& E) { return SameStart(E, T); });
}

std::string ToSystemText(const char* Utf8) {
  if (!Utf8) return std::string();
  std::string s = Utf8ToCp932(std::string(Utf8));
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      r += "\r\n";
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else if (s[i] == '\n') {
      r += "\r\n";
    } else {
      r += s[i];
    }
  }
  return r;
}

std::string TimeText(int32_t Min) {
  const std::string minutes = IntToStr(Min % 60);
  return IntToStr(Min / 60) + ":" + (minutes.size() < 2 ? "0" : "") + minutes;
}

std::string OccurrenceLine(const ROccurrence& O, const std::string& Caption, const std::string& Memo) {
  TOwned<TScheduleItem> item = MakeOwned<TScheduleItem>(nullptr);
  std::string dates = BookDateText(O.StartDate);
  if (CompareDates(O.EndDate, O.StartDate) > 0) dates += "~" + BookDateText(O.EndDate);
  item->Date()->SetText(dates);
  if (O.Timed) {
    std::string times = TimeText(O.StartMin);
    if (O.EndMin != O.StartMin || CompareDates(O.EndDate, O.StartDate) > 0) times += "~" + TimeText(O.EndMin);
    item->CreateTime()->SetText(times);
  }
  item->SetCaption(Caption);
  item->SetMemo(Memo);
  return item->GetText();
}

// The events of a calendar and the occurrences they make.
class TEventExpander {
public:
  TEventExpander(icalcomponent* Calendar, const RDate& ImportDay, std::vector<ROccurrence>& Out)
      : FCalendar(Calendar),
        FFirst(IncDateEx(ImportDay, -ImportYearsBefore, 0, 0)),
        FLast(IncDateEx(ImportDay, ImportYearsAfter, 0, 0)),
        FOut(Out) {}

  void Run() {
    std::vector<icalcomponent*> events;
    for (icalcomponent* e = icalcomponent_get_first_component(FCalendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(FCalendar, ICAL_VEVENT_COMPONENT))
      events.push_back(e);
    // The occurrences that events of their own replace, by the series they belong to.
    for (icalcomponent* e : events) {
      icalproperty* rid = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY);
      const char* uid = icalcomponent_get_uid(e);
      if (rid && uid) FReplaced[uid].push_back(WithZone(icalproperty_get_recurrenceid(rid), rid, FCalendar));
    }
    for (icalcomponent* e : events) AddEvent(e);
  }

private:
  void AddEvent(icalcomponent* Event) {
    if (icalcomponent_get_status(Event) == ICAL_STATUS_CANCELLED) return;
    icalproperty* startProp = icalcomponent_get_first_property(Event, ICAL_DTSTART_PROPERTY);
    if (!startProp) return;
    const icaltimetype start = WithZone(icalproperty_get_dtstart(startProp), startProp, FCalendar);
    if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start)) return;
    FCaption = ToSystemText(icalcomponent_get_summary(Event));
    FMemo = ToSystemText(icalcomponent_get_description(Event));
    FDuration = DurationOf(Event, start);

    const bool isOverride = icalcomponent_get_first_property(Event, ICAL_RECURRENCEID_PROPERTY) != nullptr;
    icalproperty* rrule = icalcomponent_get_first_property(Event, ICAL_RRULE_PROPERTY);
    icalproperty* rdate = icalcomponent_get_first_property(Event, ICAL_RDATE_PROPERTY);
    if (isOverride || (!rrule && !rdate)) {
      Add(start);
      return;
    }
    std::vector<icaltimetype> excluded;
    for (icalproperty* p = icalcomponent_get_first_property(Event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(Event, ICAL_EXDATE_PROPERTY))
      excluded.push_back(WithZone(icalproperty_get_exdate(p), p, FCalendar));
    if (const char* uid = icalcomponent_get_uid(Event)) {
      const auto found = FReplaced.find(uid);
      if (found != FReplaced.end()) excluded.insert(excluded.end(), found->second.begin(), found->second.end());
    }

    std::vector<icaltimetype> starts{start};
    for (icalproperty* p = icalcomponent_get_first_property(Event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(Event, ICAL_RRULE_PROPERTY))
      Expand(icalproperty_get_rrule(p), start, starts);
    for (icalproperty* p = icalcomponent_get_first_property(Event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(Event, ICAL_RDATE_PROPERTY)) {
      const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
      const icaltimetype t = icaltime_is_null_time(value.time) ? value.period.start : value.time;
      if (!icaltime_is_null_time(t)) starts.push_back(WithZone(t, p, FCalendar));
    }
    std::vector<icaltimetype> done;
    for (const icaltimetype& t : starts) {
      if (Contains(done, t) || Contains(excluded, t)) continue;
      done.push_back(t);
      const RDate day = ToLocal(t).Date;
      if (CompareDates(day, FFirst) < 0 || CompareDates(day, FLast) > 0) continue;
      Add(t);
    }
  }

  void Expand(const icalrecurrencetype& Rule, const icaltimetype& Start, std::vector<icaltimetype>& Starts) {
    icalrecur_iterator* it = icalrecur_iterator_new(Rule, Start);
    if (!it) return;
    if (Rule.count == 0) {
      // Rules without a count may start where the window starts (a day early for the zones).
      icaltimetype from = Start;
      const RDate first = IncDateEx(FFirst, 0, 0, -1);
      from.year = first.Year;
      from.month = first.Month;
      from.day = first.Day;
      if (icaltime_compare(from, Start) > 0) icalrecur_iterator_set_start(it, from);
    }
    for (int32_t n = 0; n < MaxRecurrenceSteps; ++n) {
      icaltimetype t = icalrecur_iterator_next(it);
      if (icaltime_is_null_time(t)) break;
      t.zone = Start.zone;
      if (CompareDates(ToLocal(t).Date, FLast) > 0) break;
      Starts.push_back(t);
    }
    icalrecur_iterator_free(it);
  }

  icaldurationtype DurationOf(icalcomponent* Event, const icaltimetype& Start) {
    if (icalproperty* endProp = icalcomponent_get_first_property(Event, ICAL_DTEND_PROPERTY)) {
      icaltimetype end = WithZone(icalproperty_get_dtend(endProp), endProp, FCalendar);
      if (!icaltime_is_null_time(end) && icaltime_compare(end, Start) > 0) return icaltime_subtract(end, Start);
      return icaldurationtype_null_duration();
    }
    if (icalproperty* durProp = icalcomponent_get_first_property(Event, ICAL_DURATION_PROPERTY)) {
      const icaldurationtype d = icalproperty_get_duration(durProp);
      if (!d.is_neg) return d;
      return icaldurationtype_null_duration();
    }
    icaldurationtype d = icaldurationtype_null_duration();
    if (Start.is_date) d.days = 1;
    return d;
  }

  void Add(const icaltimetype& Start) {
    ROccurrence o;
    o.Order = static_cast<int32_t>(FOut.size());
    const RLocalTime start = ToLocal(Start);
    o.StartDate = start.Date;
    if (Start.is_date) {
      // The end of an all-day event is the day after its last one.
      const int32_t days = FDuration.days + 7 * FDuration.weeks;
      o.EndDate = IncDateEx(start.Date, 0, 0, std::max(days, 1) - 1);
    } else {
      icaltimetype endTime = icaltime_add(Start, FDuration);
      endTime.zone = Start.zone;
      const RLocalTime end = ToLocal(endTime);
      o.Timed = true;
      o.StartMin = start.Min;
      o.EndDate = end.Date;
      o.EndMin = end.Min;
    }
    if (CheckDate(o.StartDate) != 0 || CheckDate(o.EndDate) != 0) return;
    o.Line = OccurrenceLine(o, FCaption, FMemo);
    FOut.push_back(std::move(o));
  }

  icalcomponent* FCalendar;
  RDate FFirst;
  RDate FLast;
  std::vector<ROccurrence>& FOut;
  std::map<std::string, std::vector<icaltimetype>> FReplaced;
  std::string FCaption;
  std::string FMemo;
  icaldurationtype FDuration{};
};

bool ReadFileBytes(const std::string& FileName, std::string& Bytes) {
  std::ifstream in(NativeFileName(FileName), std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  Bytes = s.str();
  return !in.bad();
}

}  // namespace

bool ImportCalendarLines(const std::string& Text, const RDate& ImportDay, std::vector<std::string>& Lines) {
  Lines.clear();
  icalerror_set_errors_are_fatal(0);
  std::string text = Text;
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  // Only a text that begins as iCalendar data is one (the parser makes something of anything).
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || text.compare(first, 15, "BEGIN:VCALENDAR") != 0) return false;
  TCalendarPtr root(icalparser_parse_string(text.c_str()));
  if (!root) return false;
  std::vector<icalcomponent*> calendars;
  if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
    calendars.push_back(root.get());
  } else {
    for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT); c;
         c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
      calendars.push_back(c);
  }
  if (calendars.empty()) return false;
  std::vector<ROccurrence> occurrences;
  for (icalcomponent* calendar : calendars) TEventExpander(calendar, ImportDay, occurrences).Run();
  std::stable_sort(occurrences.begin(), occurrences.end(), [](const ROccurrence& A, const ROccurrence& B) {
    if (const int c = CompareDates(A.StartDate, B.StartDate); c != 0) return c < 0;
    if (A.Timed != B.Timed) return !A.Timed;
    return A.StartMin < B.StartMin;
  });
  for (ROccurrence& o : occurrences) Lines.push_back(std::move(o.Line));
  return true;
}

std::string ImportedBookHeader(const std::string& Title) {
  TOwned<TScheduleItem> header = MakeOwned<TScheduleItem>(nullptr);
  header->SetIsFileProperty(true);
  header->Date()->SetText("?/?/?");
  header->SetCaption(Title);
  return header->GetText();
}

TImportResult RunCalendarImport(const std::vector<std::string>& Args) {
  if (Args.size() != 3 || LowerCase(Args[0]) != "/s" || !IsPlainBookFileName(Args[2])) return irBadArguments;
  const std::string& bookName = Args[2];
  const std::string dataPath = MainDataPath();
  if (dataPath.empty() || !DirectoryExists(dataPath)) return irNoDataFolder;
  std::string bytes;
  if (!ReadFileBytes(Args[1], bytes)) return irNotCalendar;
  std::vector<std::string> lines;
  if (!ImportCalendarLines(bytes, DateTimeToDate(Now()), lines)) return irNotCalendar;

  std::string text = ImportedBookHeader(ChangeFileExt(bookName, "")) + "\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  try {
    const std::string backupFolder = dataPath + "Backup/";
    ForceDirectories(backupFolder);
    SaveFileSafely(dataPath + bookName, text, backupFolder + bookName, true);
  } catch (const std::exception&) {
    return irWriteFailed;
  }
  return irWritten;
}
