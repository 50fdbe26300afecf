#include "CalendarImports.h"

#include <libical/ical.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <ctime>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <strings.h>
#include <tuple>
#include <unordered_set>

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
};

// The book line of an occurrence, with what it is sorted by.
struct RBookLine {
  RDate StartDate;
  int32_t StartMin = 0;
  int32_t Order = 0;  // the order of the source, for equal starts
  bool Timed = false;
  std::string Line;
};

// The local form of a start or end.
struct RLocalTime {
  RDate Date;
  int32_t Min = 0;
};

std::string TrimBlanks(const std::string& S) {
  const size_t first = S.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return S.substr(first, S.find_last_not_of(" \t") - first + 1);
}

// libical's built-in zone of an Olson name, also behind a vendor's prefix
// ("/mozilla.org/20050126_1/America/New_York", "/freeassociation.sourceforge.net/Tzfile/Europe/London").
icaltimezone* BuiltinZone(const std::string& Name) {
  if (Name.empty()) return nullptr;
  if (icaltimezone* zone = icaltimezone_get_builtin_timezone(Name.c_str())) return zone;
  if (Name[0] != '/') return nullptr;
  for (size_t slash = Name.find('/', 1); slash != std::string::npos; slash = Name.find('/', slash + 1))
    if (icaltimezone* zone = icaltimezone_get_builtin_timezone(Name.c_str() + slash + 1)) return zone;
  return nullptr;
}

// The Olson name of a Windows zone ID ("W. Europe Standard Time"); empty when ICU knows none.
std::string OlsonOfWindowsId(const std::string& Id) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString olson;
  icu::TimeZone::getIDForWindowsID(icu::UnicodeString::fromUTF8(Id), nullptr, olson, status);
  std::string result;
  if (U_SUCCESS(status)) olson.toUTF8String(result);
  return result;
}

// The built-in zone whose Olson name ends in City ("Melbourne" for "Australia/Melbourne").
icaltimezone* BuiltinZoneOfCity(std::string City) {
  std::replace(City.begin(), City.end(), ' ', '_');
  if (City.empty()) return nullptr;
  const std::string ending = "/" + City;
  icalarray* zones = icaltimezone_get_builtin_timezones();
  for (size_t i = 0; zones && i < zones->num_elements; ++i) {
    icaltimezone* zone = static_cast<icaltimezone*>(icalarray_element_at(zones, i));
    const char* location = icaltimezone_get_location(zone);
    const size_t length = location ? std::char_traits<char>::length(location) : 0;
    if (length >= ending.size() && ending.compare(0, ending.size(), location + length - ending.size()) == 0)
      return zone;
  }
  return nullptr;
}

// The zone of a Windows zone name: its ID ("W. Europe Standard Time"), or its display name
// ("(UTC+10:00) Canberra, Melbourne, Sydney" by one of its cities, "(UTC-05:00) Eastern Time (US &
// Canada)" as the ID "Eastern Standard Time").
icaltimezone* WindowsZone(const std::string& Name) {
  if (icaltimezone* zone = BuiltinZone(OlsonOfWindowsId(Name))) return zone;
  if (Name.rfind("(UTC", 0) != 0 && Name.rfind("(GMT", 0) != 0) return nullptr;
  const size_t close = Name.find(')');
  if (close == std::string::npos) return nullptr;
  const std::string places = Name.substr(close + 1);
  for (size_t from = 0; from < places.size();) {
    size_t comma = places.find(',', from);
    if (comma == std::string::npos) comma = places.size();
    if (icaltimezone* zone = BuiltinZoneOfCity(TrimBlanks(places.substr(from, comma - from)))) return zone;
    from = comma + 1;
  }
  std::string region = TrimBlanks(places.substr(0, places.find_first_of("(,")));
  const std::string time = " Time";
  if (region.size() <= time.size() || region.compare(region.size() - time.size(), time.size(), time) != 0)
    return nullptr;
  region.insert(region.size() - time.size(), " Standard");
  return BuiltinZone(OlsonOfWindowsId(region));
}

// The start of a zone's first observance; times before it are outside what the zone describes.
icaltimetype FirstObservance(icaltimezone* Zone) {
  icaltimetype first = icaltime_null_time();
  icalcomponent* zone = icaltimezone_get_component(Zone);
  for (icalcomponent* c = zone ? icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT) : nullptr; c;
       c = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
    icalproperty* start = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
    if (!start) continue;
    icaltimetype t = icalproperty_get_dtstart(start);
    t.zone = nullptr;
    if (icaltime_is_null_time(first) || icaltime_compare(t, first) < 0) first = t;
  }
  return first;
}

// A start as a key: its day for a date, else its instant (floating times as if in UTC).
int64_t DayKey(const icaltimetype& T) { return (int64_t{T.year} * 16 + T.month) * 32 + T.day; }
int64_t InstantKey(const icaltimetype& T) { return icaltime_as_timet_with_zone(T, T.zone); }

// Starts that name the same occurrence count once; a date matches every time of its day.
class TStartSet {
public:
  bool Contains(const icaltimetype& T) const {
    if (T.is_date) return FDays.count(DayKey(T)) != 0;
    return FDateDays.count(DayKey(T)) != 0 || FInstants.count(InstantKey(T)) != 0;
  }
  void Add(const icaltimetype& T) {
    FDays.insert(DayKey(T));
    if (T.is_date) FDateDays.insert(DayKey(T));
    else FInstants.insert(InstantKey(T));
  }

private:
  std::unordered_set<int64_t> FDays;      // the day of every start
  std::unordered_set<int64_t> FDateDays;  // the days of the dates
  std::unordered_set<int64_t> FInstants;  // the instants of the times
};

// A time as an instant: by its zone, or as local time when floating.
time_t InstantOf(const icaltimetype& T) {
  if (T.zone) return icaltime_as_timet_with_zone(T, T.zone);
  std::tm local{};
  local.tm_year = T.year - 1900;
  local.tm_mon = T.month - 1;
  local.tm_mday = T.day;
  local.tm_hour = T.is_date ? 0 : T.hour;
  local.tm_min = T.is_date ? 0 : T.minute;
  local.tm_sec = T.is_date ? 0 : T.second;
  local.tm_isdst = -1;
  return mktime(&local);
}

RLocalTime LocalOf(time_t Instant) {
  std::tm local{};
  localtime_r(&Instant, &local);
  return {MakeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday), local.tm_hour * 60 + local.tm_min};
}

RLocalTime ToLocal(const icaltimetype& T) {
  if (T.is_date || !T.zone) return {MakeDate(T.year, T.month, T.day), T.hour * 60 + T.minute};
  return LocalOf(icaltime_as_timet_with_zone(T, T.zone));
}

std::string ToSystemText(const char* Utf8) {
  if (!Utf8) return std::string();
  const std::string_view utf8(Utf8);
  const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char C) { return static_cast<unsigned char>(C) < 0x80; });
  std::string s = ascii ? std::string(utf8) : Utf8ToCp932(std::string(utf8));
  if (s.find_first_of("\r\n") == std::string::npos) return s;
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

// The line of an occurrence, written by Item, which holds the texts of the occurrence's event.
std::string OccurrenceLine(const ROccurrence& O, TScheduleItem* Item) {
  std::string dates = BookDateText(O.StartDate);
  if (CompareDates(O.EndDate, O.StartDate) > 0) dates += "~" + BookDateText(O.EndDate);
  Item->Date()->SetText(dates);
  if (O.Timed) {
    std::string times = TimeText(O.StartMin);
    if (O.EndMin != O.StartMin || CompareDates(O.EndDate, O.StartDate) > 0) times += "~" + TimeText(O.EndMin);
    Item->CreateTime()->SetText(times);
  } else if (Item->Time()) {
    Item->Time()->Clear();
  }
  return Item->GetText();
}

// One event of a calendar as text, with the lines that tell its versions apart (its own UID,
// SEQUENCE and RECURRENCE-ID, unfolded); it is parsed only when its turn comes, so that a feed of
// any size holds one event at a time.
struct REventText {
  std::string_view Text;
  std::string_view Uid;
  std::string_view RecurrenceId;  // the whole property line
  int32_t Sequence = 0;
};

// A calendar taken apart: its frame (its own properties and zones) and its events.
struct RCalendarText {
  std::string Frame;
  std::vector<REventText> Events;
  std::deque<std::string> Unfolded;  // the values of the events that run over several lines
};

// Line without its CR and LF.
std::string_view WithoutLineEnd(std::string_view Line) {
  while (!Line.empty() && (Line.back() == '\n' || Line.back() == '\r')) Line.remove_suffix(1);
  return Line;
}

// Whether Line is a line of the property Name (names are case-insensitive).
bool IsProperty(std::string_view Line, std::string_view Name) {
  return Line.size() > Name.size() && (Line[Name.size()] == ':' || Line[Name.size()] == ';') &&
         strncasecmp(Line.data(), Name.data(), Name.size()) == 0;
}

// The value of a property line: the text after the first colon outside quotes.
std::string_view PropertyValue(std::string_view Line) {
  bool quoted = false;
  for (size_t i = 0; i < Line.size(); ++i) {
    if (Line[i] == '"') quoted = !quoted;
    else if (Line[i] == ':' && !quoted) return Line.substr(i + 1);
  }
  return std::string_view();
}

// The calendars of Text, line by line; components of a calendar other than its events and zones are
// left out.
std::deque<RCalendarText> SplitCalendars(std::string_view Text) {
  std::deque<RCalendarText> calendars;  // a deque: the events look into the values of their calendar
  enum TPart { pFrame, pEvent, pOther };
  TPart part = pOther;  // what the lines at the current depth belong to
  int depth = 0;
  bool inCalendar = false;
  size_t eventStart = 0;
  std::string_view* unfolding = nullptr;  // the value that continuation lines go on
  std::string* unfolded = nullptr;        // its text once a continuation line came
  for (size_t pos = 0; pos < Text.size();) {
    const size_t lineStart = pos;
    const size_t newline = Text.find('\n', pos);
    pos = newline == std::string_view::npos ? Text.size() : newline + 1;
    const std::string_view line = WithoutLineEnd(Text.substr(lineStart, pos - lineStart));
    const bool continuation = !line.empty() && (line[0] == ' ' || line[0] == '\t');
    if (continuation) {
      if (unfolding) {
        if (!unfolded) unfolded = &calendars.back().Unfolded.emplace_back(*unfolding);
        unfolded->append(line.substr(1));
        *unfolding = *unfolded;
      }
    } else {
      unfolding = nullptr;
      unfolded = nullptr;
      if (IsProperty(line, "BEGIN")) {
        const std::string name = UpperCase(TrimBlanks(std::string(PropertyValue(line))));
        ++depth;
        if (depth == 1) {
          inCalendar = name == "VCALENDAR";
          part = inCalendar ? pFrame : pOther;
          if (inCalendar) calendars.emplace_back();
        } else if (depth == 2 && part == pFrame && name == "VEVENT") {
          part = pEvent;
          eventStart = lineStart;
          calendars.back().Events.emplace_back();
        } else if (depth == 2 && part == pFrame && name != "VTIMEZONE") {
          part = pOther;
        }
      } else if (part == pEvent && depth == 2) {
        REventText& event = calendars.back().Events.back();
        if (IsProperty(line, "UID")) unfolding = &(event.Uid = PropertyValue(line));
        else if (IsProperty(line, "RECURRENCE-ID")) unfolding = &(event.RecurrenceId = line);
        else if (IsProperty(line, "SEQUENCE"))
          event.Sequence = static_cast<int32_t>(std::strtol(std::string(PropertyValue(line)).c_str(), nullptr, 10));
      }
    }
    if (depth >= 1 && part == pFrame) {
      calendars.back().Frame.append(Text.substr(lineStart, pos - lineStart));
      if (newline == std::string_view::npos) calendars.back().Frame += "\r\n";
    }
    if (part == pEvent) calendars.back().Events.back().Text = Text.substr(eventStart, pos - eventStart);
    if (!continuation && IsProperty(line, "END") && depth > 0) {
      --depth;
      if (depth == 1) part = inCalendar ? pFrame : pOther;
      if (depth == 0) inCalendar = false;
    }
  }
  return calendars;
}

// The text of an event with only what the import reads of it (its own dates, rules, state and
// texts): the parser's time goes by the property, and feeds carry many more (stamps, attendees,
// links, alarms).
std::string LeanEvent(std::string_view Text) {
  static constexpr std::string_view Read[] = {"DTSTART", "DTEND",  "DURATION", "RRULE",   "RDATE",      "EXDATE",
                                              "STATUS",  "SUMMARY", "DESCRIPTION", "RECURRENCE-ID"};
  std::string lean;
  lean.reserve(Text.size());
  int depth = 0;
  bool keep = false;  // whether the lines of the current property are kept
  for (size_t pos = 0; pos < Text.size();) {
    const size_t lineStart = pos;
    const size_t newline = Text.find('\n', pos);
    pos = newline == std::string_view::npos ? Text.size() : newline + 1;
    const std::string_view line = Text.substr(lineStart, pos - lineStart);
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      if (keep) lean += line;
      continue;
    }
    const bool begin = IsProperty(line, "BEGIN");
    const bool end = IsProperty(line, "END");
    if (begin) ++depth;
    keep = depth == 1 && (begin || end || std::any_of(std::begin(Read), std::end(Read), [&](std::string_view Name) {
                            return IsProperty(line, Name);
                          }));
    // Of the states only a cancellation counts; the parser takes long over the others.
    if (keep && IsProperty(line, "STATUS")) {
      const std::string_view status = WithoutLineEnd(PropertyValue(line));
      keep = status != "CONFIRMED" && status != "TENTATIVE";
    }
    if (end) --depth;
    if (keep) lean += line;
  }
  return lean;
}

// The step of a rule by the hour, minute or second in seconds; 0 for longer steps.
int64_t ShortStep(const icalrecurrencetype& Rule) {
  int64_t unit = 0;
  if (Rule.freq == ICAL_HOURLY_RECURRENCE) unit = 3600;
  else if (Rule.freq == ICAL_MINUTELY_RECURRENCE) unit = 60;
  else if (Rule.freq == ICAL_SECONDLY_RECURRENCE) unit = 1;
  return unit * std::max<int64_t>(Rule.interval, 1);
}

// The last start on the grid of Step seconds from Start that is not after From (the wall times of
// both counted alike); Start when From is not after it.
icaltimetype OnGrid(int64_t Step, const icaltimetype& Start, const icaltimetype& From) {
  const int64_t start = icaltime_as_timet(Start);
  const int64_t steps = (icaltime_as_timet(From) - start) / Step;
  if (steps <= 0) return Start;
  icaltimetype t = icaltime_from_timet_with_zone(static_cast<time_t>(start + steps * Step), 0, nullptr);
  t.zone = Start.zone;
  return t;
}

// The events of a calendar and the occurrences they make.
class TEventExpander {
public:
  TEventExpander(icalcomponent* Calendar, const RDate& ImportDay, std::set<std::string>& UnknownZones,
                 std::vector<RBookLine>& Out)
      : FCalendar(Calendar),
        FFirst(IncDateEx(ImportDay, -ImportYearsBefore, 0, 0)),
        FLast(IncDateEx(ImportDay, ImportYearsAfter, 0, 0)),
        FUnknownZones(UnknownZones),
        FOut(Out) {}

  void Run(const std::vector<REventText>& Events) {
    const std::vector<bool> latest = LatestVersions(Events);
    // The occurrences that events of their own replace, by the series they belong to.
    for (size_t i = 0; i < Events.size(); ++i) {
      icaltimetype moved;
      if (latest[i] && !Events[i].Uid.empty() && RecurrenceIdOf(Events[i], moved))
        FReplaced[std::string(Events[i].Uid)].push_back(moved);
    }
    for (size_t i = 0; i < Events.size(); ++i) {
      if (!latest[i]) continue;
      const TCalendarPtr event(icalparser_parse_string(LeanEvent(Events[i].Text).c_str()));
      if (event && icalcomponent_isa(event.get()) == ICAL_VEVENT_COMPONENT) AddEvent(event.get(), Events[i].Uid);
    }
  }

private:
  // What a TZID names: the calendar's own zone, and libical's built-in zone of the name.
  struct RZone {
    icaltimezone* Own = nullptr;
    icaltimetype FirstObservance = icaltime_null_time();
    icaltimezone* Builtin = nullptr;
  };

  const RZone& ZoneNamed(const std::string& Name) {
    const auto found = FZones.find(Name);
    if (found != FZones.end()) return found->second;
    const std::string name = TrimBlanks(Name);
    RZone zone;
    zone.Own = icalcomponent_get_timezone(FCalendar, Name.c_str());
    if (!zone.Own) zone.Own = icalcomponent_get_timezone(FCalendar, name.c_str());
    if (zone.Own) zone.FirstObservance = FirstObservance(zone.Own);
    zone.Builtin = BuiltinZone(name);
    if (!zone.Builtin) zone.Builtin = WindowsZone(name);
    if (!zone.Own && !zone.Builtin && FUnknownZones.insert(name).second)
      std::cerr << "VelmoraImport: unknown time zone \"" << name << "\", read as local time\n";
    return FZones.emplace(Name, zone).first->second;
  }

  // The zone of T, the value of Prop: by its TZID the calendar's own zone, but the built-in zone of
  // that name for a time before the own zone's first observance; else the built-in zone of an Olson
  // or Windows name; none (local time) for an unknown name.
  icaltimezone* ZoneOf(icalproperty* Prop, const icaltimetype& T) {
    icalparameter* param = icalproperty_get_first_parameter(Prop, ICAL_TZID_PARAMETER);
    const char* tzid = param ? icalparameter_get_tzid(param) : nullptr;
    if (!tzid) return nullptr;
    const RZone& zone = ZoneNamed(tzid);
    if (!zone.Own) return zone.Builtin;
    if (zone.Builtin && !icaltime_is_null_time(zone.FirstObservance)) {
      icaltimetype wall = T;
      wall.zone = nullptr;
      if (icaltime_compare(wall, zone.FirstObservance) < 0) return zone.Builtin;
    }
    return zone.Own;
  }

  // T of Prop with its zone: UTC as it is, TZID by ZoneOf, anything else floating.
  icaltimetype WithZone(icaltimetype T, icalproperty* Prop) {
    if (T.is_date || icaltime_is_utc(T)) return T;
    T.zone = ZoneOf(Prop, T);
    return T;
  }

  // The start that a moved instance stands in for.
  bool RecurrenceIdOf(const REventText& Event, icaltimetype& Start) {
    if (Event.RecurrenceId.empty()) return false;
    icalproperty* rid = icalproperty_new_from_string(std::string(Event.RecurrenceId).c_str());
    if (!rid) return false;
    if (icalproperty_isa(rid) == ICAL_RECURRENCEID_PROPERTY) Start = WithZone(icalproperty_get_recurrenceid(rid), rid);
    else Start = icaltime_null_time();
    icalproperty_free(rid);
    return !icaltime_is_null_time(Start);
  }

  // Of the versions of one event (its UID, and its RECURRENCE-ID for a moved instance) only those
  // of the highest SEQUENCE count: the events sorted by version, each run of one marked.
  std::vector<bool> LatestVersions(const std::vector<REventText>& Events) {
    struct RVersion {
      uint32_t Event;
      int32_t Kind;  // 0 a series or single event, 1 moved from a date, 2 moved from a time
      int64_t From;  // the day or instant it was moved from
    };
    std::vector<RVersion> versions;
    for (size_t i = 0; i < Events.size(); ++i) {
      if (Events[i].Uid.empty()) continue;
      RVersion v{static_cast<uint32_t>(i), 0, 0};
      icaltimetype moved;
      if (RecurrenceIdOf(Events[i], moved)) {
        v.Kind = moved.is_date ? 1 : 2;
        v.From = moved.is_date ? DayKey(moved) : InstantKey(moved);
      }
      versions.push_back(v);
    }
    const auto key = [&](const RVersion& V) { return std::tie(Events[V.Event].Uid, V.Kind, V.From); };
    std::sort(versions.begin(), versions.end(), [&](const RVersion& A, const RVersion& B) { return key(A) < key(B); });
    std::vector<bool> latest(Events.size(), true);
    for (size_t from = 0, to = 0; from < versions.size(); from = to) {
      int32_t highest = Events[versions[from].Event].Sequence;
      for (to = from + 1; to < versions.size() && key(versions[to]) == key(versions[from]); ++to)
        highest = std::max(highest, Events[versions[to].Event].Sequence);
      for (size_t k = from; k < to; ++k) latest[versions[k].Event] = Events[versions[k].Event].Sequence == highest;
    }
    return latest;
  }

  bool InWindow(const icaltimetype& T) const {
    const RDate day = ToLocal(T).Date;
    return CompareDates(day, FFirst) >= 0 && CompareDates(day, FLast) <= 0;
  }

  void AddEvent(icalcomponent* Event, std::string_view Uid) {
    if (icalcomponent_get_status(Event) == ICAL_STATUS_CANCELLED) return;
    icalproperty* startProp = icalcomponent_get_first_property(Event, ICAL_DTSTART_PROPERTY);
    if (!startProp) return;
    const icaltimetype start = WithZone(icalproperty_get_dtstart(startProp), startProp);
    if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start)) return;
    FItem->SetCaption(ToSystemText(icalcomponent_get_summary(Event)));
    FItem->SetMemo(ToSystemText(icalcomponent_get_description(Event)));
    SetDuration(Event, start);

    // A moved instance stands in for an occurrence of its series and keeps to the same window.
    if (icalcomponent_get_first_property(Event, ICAL_RECURRENCEID_PROPERTY)) {
      if (InWindow(start)) Add(start);
      return;
    }
    icalproperty* rrule = icalcomponent_get_first_property(Event, ICAL_RRULE_PROPERTY);
    icalproperty* rdate = icalcomponent_get_first_property(Event, ICAL_RDATE_PROPERTY);
    if (!rrule && !rdate) {
      Add(start);
      return;
    }
    TStartSet excluded;
    for (icalproperty* p = icalcomponent_get_first_property(Event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(Event, ICAL_EXDATE_PROPERTY))
      excluded.Add(WithZone(icalproperty_get_exdate(p), p));
    const auto found = FReplaced.find(Uid);
    if (found != FReplaced.end())
      for (const icaltimetype& t : found->second) excluded.Add(t);

    std::vector<icaltimetype> starts{start};
    for (icalproperty* p = icalcomponent_get_first_property(Event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(Event, ICAL_RRULE_PROPERTY))
      Expand(icalproperty_get_rrule(p), start, starts);
    for (icalproperty* p = icalcomponent_get_first_property(Event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(Event, ICAL_RDATE_PROPERTY)) {
      const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
      const icaltimetype t = icaltime_is_null_time(value.time) ? value.period.start : value.time;
      if (!icaltime_is_null_time(t)) starts.push_back(WithZone(t, p));
    }
    TStartSet done;
    for (const icaltimetype& t : starts) {
      if (done.Contains(t) || excluded.Contains(t)) continue;
      done.Add(t);
      if (InWindow(t)) Add(t);
    }
  }

  void Expand(const icalrecurrencetype& Rule, const icaltimetype& Start, std::vector<icaltimetype>& Starts) {
    // Rules without a count may start where the window starts (two days early for the zones): a
    // rule by the day or longer through the iterator's own start, a rule by the hour or shorter
    // from the last start of its grid before there (the iterator's own start would restart the
    // grid at the day's first start; a first start off the rule lies before the window).
    icaltimetype from = Start;
    icaltimetype first = Start;
    const int64_t step = ShortStep(Rule);
    if (Rule.count == 0) {
      const RDate day = IncDateEx(FFirst, 0, 0, -2);
      from.year = day.Year;
      from.month = day.Month;
      from.day = day.Day;
      if (step > 0) first = OnGrid(step, Start, from);
    }
    icalrecur_iterator* it = icalrecur_iterator_new(Rule, first);
    if (!it) return;
    if (step == 0 && icaltime_compare(from, Start) > 0) icalrecur_iterator_set_start(it, from);
    for (int32_t n = 0; n < MaxRecurrenceSteps; ++n) {
      icaltimetype t = icalrecur_iterator_next(it);
      if (icaltime_is_null_time(t)) break;
      t.zone = Start.zone;
      if (CompareDates(ToLocal(t).Date, FLast) > 0) break;
      Starts.push_back(t);
    }
    icalrecur_iterator_free(it);
  }

  // How long each occurrence lasts: an end is an instant of its own zone, so a timed event lasts the
  // exact seconds to it; a DURATION counts nominally from each start; all-day events count days.
  void SetDuration(icalcomponent* Event, const icaltimetype& Start) {
    FExactEnd = false;
    FSeconds = 0;
    FDuration = icaldurationtype_null_duration();
    FDays = 1;
    if (icalproperty* endProp = icalcomponent_get_first_property(Event, ICAL_DTEND_PROPERTY)) {
      const icaltimetype end = WithZone(icalproperty_get_dtend(endProp), endProp);
      if (icaltime_is_null_time(end)) return;
      if (Start.is_date) {
        FDays = std::max<int64_t>(DateToMJD(MakeDate(end.year, end.month, end.day)) -
                                      DateToMJD(MakeDate(Start.year, Start.month, Start.day)),
                                  1);
      } else {
        FExactEnd = true;
        FSeconds = std::max<int64_t>(InstantOf(end) - InstantOf(Start), 0);
      }
      return;
    }
    if (icalproperty* durProp = icalcomponent_get_first_property(Event, ICAL_DURATION_PROPERTY)) {
      const icaldurationtype d = icalproperty_get_duration(durProp);
      if (d.is_neg) return;
      if (Start.is_date) FDays = std::max<int64_t>(int64_t{d.days} + 7 * int64_t{d.weeks}, 1);
      else FDuration = d;
    }
  }

  void Add(const icaltimetype& Start) {
    ROccurrence o;
    const RLocalTime start = ToLocal(Start);
    o.StartDate = start.Date;
    if (CheckDate(o.StartDate) != 0) return;
    if (Start.is_date) {
      // An all-day event runs FDays days, to the last date a book holds at the most.
      const int64_t last = DateToMJD(start.Date) + FDays - 1;
      o.EndDate = last > LastValidMJD ? MakeDate(9999, 12, 31)
                                      : IncDateEx(start.Date, 0, 0, static_cast<int32_t>(FDays - 1));
    } else {
      RLocalTime end;
      if (FExactEnd) {
        end = LocalOf(static_cast<time_t>(InstantOf(Start) + FSeconds));
      } else {
        icaltimetype endTime = icaltime_add(Start, FDuration);
        endTime.zone = Start.zone;
        end = ToLocal(endTime);
      }
      o.Timed = true;
      o.StartMin = start.Min;
      o.EndDate = end.Date;
      o.EndMin = end.Min;
      // A span past the last date a book holds ends there.
      if (CheckDate(o.EndDate) == 2) {
        o.EndDate = MakeDate(9999, 12, 31);
        o.EndMin = 24 * 60 - 1;
      }
    }
    if (CheckDate(o.EndDate) != 0) return;
    FOut.push_back({o.StartDate, o.StartMin, static_cast<int32_t>(FOut.size()), o.Timed,
                    OccurrenceLine(o, FItem.get())});
  }

  icalcomponent* FCalendar;
  RDate FFirst;
  RDate FLast;
  std::set<std::string>& FUnknownZones;
  std::vector<RBookLine>& FOut;
  std::map<std::string, std::vector<icaltimetype>, std::less<>> FReplaced;
  std::map<std::string, RZone> FZones;
  TOwned<TScheduleItem> FItem = MakeOwned<TScheduleItem>(nullptr);  // writes the lines of the current event
  bool FExactEnd = false;
  int64_t FSeconds = 0;
  icaldurationtype FDuration{};
  int64_t FDays = 1;
};

// Reads straight into Bytes: a feed may be tens of megabytes.
bool ReadFileBytes(const std::string& FileName, std::string& Bytes) {
  std::ifstream in(NativeFileName(FileName), std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0 || !in.seekg(0)) return false;
  Bytes.resize(static_cast<size_t>(size));
  return static_cast<bool>(in.read(Bytes.data(), size));
}

}  // namespace

bool ImportCalendarLines(const std::string& Text, const RDate& ImportDay, std::vector<std::string>& Lines) {
  Lines.clear();
  icalerror_set_errors_are_fatal(0);
  const size_t bom = Text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  // Only a text that begins as iCalendar data is one (the parser makes something of anything); blank
  // lines before it are left out.
  const size_t first = Text.find_first_not_of(" \t\r\n", bom);
  if (first == std::string::npos || Text.compare(first, 15, "BEGIN:VCALENDAR") != 0) return false;
  std::vector<RBookLine> occurrences;
  std::set<std::string> unknownZones;
  bool read = false;
  for (const RCalendarText& calendar : SplitCalendars(std::string_view(Text).substr(first))) {
    const TCalendarPtr frame(icalparser_parse_string(calendar.Frame.c_str()));
    if (!frame || icalcomponent_isa(frame.get()) != ICAL_VCALENDAR_COMPONENT) continue;
    read = true;
    TEventExpander(frame.get(), ImportDay, unknownZones, occurrences).Run(calendar.Events);
  }
  if (!read) return false;
  std::sort(occurrences.begin(), occurrences.end(), [](const RBookLine& A, const RBookLine& B) {
    if (const int c = CompareDates(A.StartDate, B.StartDate); c != 0) return c < 0;
    if (A.Timed != B.Timed) return !A.Timed;
    if (A.StartMin != B.StartMin) return A.StartMin < B.StartMin;
    return A.Order < B.Order;
  });
  Lines.reserve(occurrences.size());
  for (RBookLine& o : occurrences) Lines.push_back(std::move(o.Line));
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
  std::vector<std::string> lines;
  {
    std::string bytes;
    if (!ReadFileBytes(Args[1], bytes)) return irNotCalendar;
    if (!ImportCalendarLines(bytes, DateTimeToDate(Now()), lines)) return irNotCalendar;
  }

  std::string text = ImportedBookHeader(ChangeFileExt(bookName, "")) + "\r\n";
  size_t size = text.size();
  for (const std::string& line : lines) size += line.size() + 2;
  text.reserve(size);
  for (std::string& line : lines) {
    text += line;
    text += "\r\n";
    std::string().swap(line);  // each line's room goes back as the book grows
  }
  try {
    const std::string backupFolder = dataPath + "Backup/";
    ForceDirectories(backupFolder);
    SaveFileSafely(dataPath + bookName, text, backupFolder + bookName, true);
  } catch (const std::exception&) {
    return irWriteFailed;
  }
  return irWritten;
}
