#include "plugins/import/CalendarImports.h"

#include <libical/ical.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <string_view>
#include <strings.h>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "platform/system/Cp932.h"
#include "plugins/import/RuleExpansion.h"
#include "plugins/import/WindowsZones.h"
#include "plugins/import/ZoneTimes.h"
#include "foundation/model/ScheduleItems.h"
#include "platform/system/SysUtils.h"
#include "plugins/common/VelmoraPlugins.h"

namespace {

const char ProgramPrefix[] = "VelmoraImport: ";

struct TCalendarFree {
  void operator()(icalcomponent* C) const { icalcomponent_free(C); }
};
using TCalendarPtr = std::unique_ptr<icalcomponent, TCalendarFree>;

struct TZoneFree {
  void operator()(icaltimezone* Z) const { icaltimezone_free(Z, 1); }
};
using TZonePtr = std::unique_ptr<icaltimezone, TZoneFree>;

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

// Reads the digits at Pos of S (at most Max of them) into Value; how many there were.
size_t ReadDigits(const std::string& S, size_t& Pos, size_t Max, int32_t& Value) {
  size_t n = 0;
  for (Value = 0; n < Max && Pos < S.size() && S[Pos] >= '0' && S[Pos] <= '9'; ++n, ++Pos)
    Value = Value * 10 + (S[Pos] - '0');
  return n;
}

// The offset from UTC in seconds of a Windows display name that begins with one: "(UTC+10:00)",
// "(GMT +01:00)", "(GMT-0330)", "(UTC)"; Places becomes the text after it. False for any other name.
bool DisplayNameOffset(const std::string& Name, int32_t& Seconds, std::string& Places) {
  if (strncasecmp(Name.c_str(), "(UTC", 4) != 0 && strncasecmp(Name.c_str(), "(GMT", 4) != 0) return false;
  size_t p = Name.find_first_not_of(' ', 4);
  int32_t hours = 0;
  int32_t minutes = 0;
  int32_t sign = 0;
  if (p != std::string::npos && (Name[p] == '+' || Name[p] == '-')) {
    sign = Name[p++] == '-' ? -1 : 1;
    const size_t digits = ReadDigits(Name, p, 4, hours);
    if (digits == 0) return false;
    if (digits > 2) {  // "+0100"
      if (digits != 4) return false;
      minutes = hours % 100;
      hours /= 100;
    } else if (p < Name.size() && Name[p] == ':' && ReadDigits(Name, ++p, 2, minutes) != 2) {
      return false;
    }
    p = Name.find_first_not_of(' ', p);
  }
  if (p == std::string::npos || Name[p] != ')' || hours > 14 || minutes > 59) return false;
  Seconds = sign * (hours * 3600 + minutes * 60);
  Places = Name.substr(p + 1);
  return true;
}

// The built-in zone of a Windows zone name: its ID ("W. Europe Standard Time"); its display name
// ("(UTC-03:30) Newfoundland", also without the offset); the zone of one of the cities of a display
// name that Windows does not give ("(UTC+10:00) Melbourne") or of a list of cities ("Amsterdam,
// Berlin, Rome"); a region of a display name by its ID ("(UTC-05:00) Eastern Time" as "Eastern
// Standard Time").
icaltimezone* WindowsZone(const std::string& Name) {
  if (icaltimezone* zone = BuiltinZone(OlsonOfWindowsId(Name))) return zone;
  int32_t offset = 0;
  std::string places = Name;
  DisplayNameOffset(Name, offset, places);
  if (icaltimezone* zone = BuiltinZone(OlsonOfWindowsId(WindowsZoneIdOfPlaces(places)))) return zone;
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

// An offset from UTC as "+hhmm" (as a zone's TZOFFSETTO writes it).
std::string OffsetHhmm(int32_t Seconds) {
  const int32_t minutes = std::abs(Seconds) / 60;
  return std::string(Seconds < 0 ? "-" : "+") + (minutes / 60 < 10 ? "0" : "") + IntToStr(minutes / 60) +
         (minutes % 60 < 10 ? "0" : "") + IntToStr(minutes % 60);
}

// An offset from UTC as "UTC-03:30" (and "UTC" for none).
std::string OffsetText(int32_t Seconds) {
  if (Seconds == 0) return "UTC";
  const std::string hhmm = OffsetHhmm(Seconds);
  return "UTC" + hhmm.substr(0, 3) + ":" + hhmm.substr(3);
}

// A zone of one offset from UTC for all time.
TZonePtr FixedZone(int32_t Seconds) {
  const std::string hhmm = OffsetHhmm(Seconds);
  const std::string text = "BEGIN:VTIMEZONE\nTZID:UTC" + hhmm + "\nBEGIN:STANDARD\nDTSTART:16010101T000000\n" +
                           "TZOFFSETFROM:" + hhmm + "\nTZOFFSETTO:" + hhmm + "\nEND:STANDARD\nEND:VTIMEZONE\n";
  TZonePtr zone(icaltimezone_new());
  icalcomponent* component = icalparser_parse_string(text.c_str());
  if (!zone || !component || !icaltimezone_set_component(zone.get(), component)) {
    if (component) icalcomponent_free(component);
    return nullptr;
  }
  return zone;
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

// The floating wall time at Seconds of the line that WallSeconds counts along.
icaltimetype WallTime(int64_t Seconds) {
  return icaltime_from_timet_with_zone(static_cast<time_t>(Seconds), 0, nullptr);
}

// A start as a key: its day for a date, else its instant (floating times as if in UTC).
int64_t DayKey(const icaltimetype& T) { return (int64_t{T.year} * 16 + T.month) * 32 + T.day; }
int64_t InstantKey(const icaltimetype& T) { return InstantSeconds(T); }
int64_t MinuteKey(const icaltimetype& T) { return (DayKey(T) * 24 + T.hour) * 60 + T.minute; }

// Starts that name the same occurrence count once: times in the same Grain seconds (the same
// instant, or the same minute of a book's line); a date matches every time of its day.
class TStartSet {
public:
  explicit TStartSet(int64_t Grain = 1) : FGrain(Grain) {}

  bool Contains(const icaltimetype& T) const {
    if (FDays.empty()) return false;
    if (T.is_date) return FDays.count(DayKey(T)) != 0;
    return FDateDays.count(DayKey(T)) != 0 || FInstants.count(TimeKey(T)) != 0;
  }
  void Add(const icaltimetype& T) {
    FDays.insert(DayKey(T));
    if (T.is_date) FDateDays.insert(DayKey(T));
    else FInstants.insert(TimeKey(T));
  }

private:
  int64_t TimeKey(const icaltimetype& T) const { return FloorDivide(InstantKey(T), FGrain); }

  int64_t FGrain;
  std::unordered_set<int64_t> FDays;      // the day of every start
  std::unordered_set<int64_t> FDateDays;  // the days of the dates
  std::unordered_set<int64_t> FInstants;  // the instants (the grains) of the times
};

// A time as an instant: by its zone, or as local time when floating.
time_t InstantOf(const icaltimetype& T) {
  if (T.zone) return static_cast<time_t>(InstantSeconds(T));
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
  return LocalOf(static_cast<time_t>(InstantSeconds(T)));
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

// Whether C is a control character that a content line may not hold (the tab it may).
bool IsControl(char C) {
  const unsigned char c = static_cast<unsigned char>(C);
  return (c < 0x20 && c != '\t') || c == 0x7F;
}

// The first control character from P on (see IsControl), or End; eight bytes a step.
const char* FindControl(const char* P, const char* End) {
  constexpr uint64_t ones = 0x0101010101010101ULL;
  constexpr uint64_t highs = 0x8080808080808080ULL;
  while (End - P >= 8) {
    uint64_t w;
    std::memcpy(&w, P, 8);
    const uint64_t del = w ^ (ones * 0x7F);
    // A byte below 0x20 or equal to 0x7F may be among these (a tab, or none at all, also gets here).
    if ((((w - ones * 0x20) & ~w) | ((del - ones) & ~del)) & highs) {
      for (const char* q = P; q < P + 8; ++q)
        if (IsControl(*q)) return q;
    }
    P += 8;
  }
  while (P < End && !IsControl(*P)) ++P;
  return P;
}

// Reads the content lines of a text one by one (RFC 5545 3.1): a line ends at CR LF, LF or CR
// alone, a line that begins with a blank or a tab continues the one before (without that blank),
// and control characters are dropped from the text where they stand. Before anything reads a
// property's name or value: a line may be folded anywhere, inside the name too.
class TContentLineReader {
public:
  explicit TContentLineReader(std::string_view Text) : FText(Text) {}

  // The next line without its line end; false at the end of the text. Line lasts until the next
  // call.
  bool Next(std::string_view& Line) {
    if (FPos >= FText.size()) return false;
    FStart = FPos;
    const char* const begin = FText.data();
    const char* const end = begin + FText.size();
    const char* p = FindControl(begin + FPos, end);
    const char* next = AfterLineEnd(p, end);
    FJoined = next == nullptr || (next < end && (*next == ' ' || *next == '\t'));
    if (!FJoined) {
      Line = FText.substr(FPos, static_cast<size_t>(p - begin) - FPos);
      FPos = static_cast<size_t>(next - begin);
      return true;
    }
    FLine.assign(begin + FPos, p);
    while (p < end) {
      next = AfterLineEnd(p, end);
      if (next == nullptr) {
        ++p;  // a control character inside the line
      } else if (next < end && (*next == ' ' || *next == '\t')) {
        p = next + 1;  // a fold
      } else {
        p = next;
        break;
      }
      const char* control = FindControl(p, end);
      FLine.append(p, control);
      p = control;
    }
    FPos = static_cast<size_t>(p - begin);
    Line = FLine;
    return true;
  }

  // Where the last line started in the text, and where the next one starts.
  size_t LineStart() const { return FStart; }
  size_t Position() const { return FPos; }
  // Whether the last line was put together (from folds, or without control characters): it lives
  // in the reader only.
  bool Joined() const { return FJoined; }

private:
  // Just after the line end at P: P itself at the end of the text, null when P is a control
  // character inside a line.
  static const char* AfterLineEnd(const char* P, const char* End) {
    if (P == End) return P;
    if (*P == '\n') return P + 1;
    if (*P == '\r') return P + 1 < End && P[1] == '\n' ? P + 2 : P + 1;
    return nullptr;
  }

  std::string_view FText;
  size_t FPos = 0;
  size_t FStart = 0;
  bool FJoined = false;
  std::string FLine;
};

// One event of a calendar as text, with the lines that tell its versions apart (its own UID,
// SEQUENCE and RECURRENCE-ID, unfolded); it is parsed only when its turn comes, so that a feed of
// any size holds one event at a time.
struct REventText {
  std::string_view Text;
  std::string_view Uid;
  std::string_view RecurrenceId;  // the whole property line
  int32_t Sequence = 0;
  int32_t LinesWithoutColon = 0;  // lines of the event that are no property, left out
  std::string FirstLineWithoutColon;
};

// A calendar taken apart: its frame (its own properties and zones) and its events.
struct RCalendarText {
  std::string Frame;
  std::vector<REventText> Events;
  std::deque<std::string> Joined;  // the lines of the events' versions that were put together
};

// Whether Line is a line of the property Name (names are case-insensitive).
bool IsProperty(std::string_view Line, std::string_view Name) {
  return Line.size() > Name.size() && (Line[Name.size()] == ':' || Line[Name.size()] == ';') &&
         strncasecmp(Line.data(), Name.data(), Name.size()) == 0;
}

// Where the value of a property line begins: just after the first colon outside quotes; npos for a
// line without one.
size_t ValueStart(std::string_view Line) {
  bool quoted = false;
  for (size_t i = 0; i < Line.size(); ++i) {
    if (Line[i] == '"') quoted = !quoted;
    else if (Line[i] == ':' && !quoted) return i + 1;
  }
  return std::string_view::npos;
}

// The value of a property line: the text after the first colon outside quotes.
std::string_view PropertyValue(std::string_view Line) {
  const size_t start = ValueStart(Line);
  return start == std::string_view::npos ? std::string_view() : Line.substr(start);
}

// How the error output names an event.
std::string EventName(std::string_view Uid) {
  return Uid.empty() ? std::string("event without UID") : "event \"" + std::string(Uid) + "\"";
}

// The start of Line for the error output: some 60 bytes, not ending inside a UTF-8 character.
std::string_view LineForMessage(std::string_view Line) {
  if (Line.size() <= 60) return Line;
  size_t end = 60;
  while (end > 0 && (static_cast<unsigned char>(Line[end]) & 0xC0) == 0x80) --end;
  return Line.substr(0, end);
}

// The name of the component that a BEGIN or END line opens or closes, in capitals: names are
// case-insensitive.
std::string ComponentName(std::string_view Line) { return UpperCase(TrimBlanks(std::string(PropertyValue(Line)))); }

// The components that BEGIN and END lines open and close, matched by their names (RFC 5545 3.4,
// 3.6): an END closes the component of its name and any left open inside it; an END that names no
// open component closes nothing. No component holds one of its own kind, so a BEGIN of a component
// that is open closes that one first.
class TComponentNesting {
public:
  enum TLine { nProperty, nBegin, nEnd, nStrayEnd };

  TLine Read(std::string_view Line) {
    FClosed.clear();
    if (IsProperty(Line, "BEGIN")) {
      std::string name = ComponentName(Line);
      Close(name);
      Push(std::move(name));
      return nBegin;
    }
    if (!IsProperty(Line, "END")) return nProperty;
    return Close(ComponentName(Line)) ? nEnd : nStrayEnd;
  }

  // The components open after the last line, the outermost first.
  const std::vector<std::string>& Open() const { return FOpen; }
  // The components that the last line closed, the innermost first.
  const std::vector<std::string>& Closed() const { return FClosed; }

private:
  // Closes the innermost open component named Name and those inside it; false when none is open.
  // The levels at which each name is open are kept, so that a text of many components opened one
  // inside the other costs no more than their number.
  bool Close(const std::string& Name) {
    const auto found = FLevels.find(Name);
    if (found == FLevels.end() || found->second.empty()) return false;
    const size_t level = found->second.back();
    FClosed.assign(FOpen.rbegin(), FOpen.rend() - static_cast<std::ptrdiff_t>(level));
    for (const std::string& name : FClosed) FLevels[name].pop_back();
    FOpen.resize(level);
    return true;
  }

  void Push(std::string Name) {
    FLevels[Name].push_back(FOpen.size());
    FOpen.push_back(std::move(Name));
  }

  std::vector<std::string> FOpen;
  std::vector<std::string> FClosed;
  std::unordered_map<std::string, std::vector<size_t>> FLevels;  // of each open name, innermost last
};

// The calendars of Text; components of a calendar other than its events and zones are left out.
// An END line without its BEGIN is left out (and said, once for the text), and so is a line of an
// event that is no property (said with the event). A text that ends while a component is still
// open was cut off (a transfer that broke off): it gives no calendar, and Cut says where it ended.
std::deque<RCalendarText> SplitCalendars(std::string_view Text, std::string& Cut) {
  std::deque<RCalendarText> calendars;  // a deque: the events look into the lines of their calendar
  enum TPart { pFrame, pEvent, pOther };
  std::vector<TPart> parts;  // what each open component belongs to
  TComponentNesting nesting;
  size_t eventStart = 0;
  int32_t strayEnds = 0;
  std::string firstStrayEnd;
  const RCalendarText* strayCalendar = nullptr;  // the calendar and the event the first one stood in
  size_t strayEvent = 0;
  TContentLineReader reader(Text);
  // A line of an event's version, kept where it lasts.
  const auto kept = [&](std::string_view Line) {
    return reader.Joined() ? std::string_view(calendars.back().Joined.emplace_back(Line)) : Line;
  };
  // The frame of the current calendar takes the END lines of the components of it that close.
  const auto close = [&](const std::vector<std::string>& Names) {
    for (const std::string& name : Names) {
      if (parts.back() == pFrame) calendars.back().Frame.append("END:").append(name).append("\n");
      parts.pop_back();
    }
  };
  for (std::string_view line; reader.Next(line);) {
    const TComponentNesting::TLine kind = nesting.Read(line);
    if (kind == TComponentNesting::nBegin) {
      close(nesting.Closed());  // a component of the same kind left open
      const std::string& name = nesting.Open().back();
      TPart part = pOther;
      if (parts.empty()) part = name == "VCALENDAR" ? pFrame : pOther;
      else if (parts.size() == 1 && parts[0] == pFrame)
        part = name == "VEVENT" ? pEvent : name == "VTIMEZONE" ? pFrame : pOther;
      else part = parts.back();
      parts.push_back(part);
      if (parts.size() == 1 && part == pFrame) calendars.emplace_back();
      if (parts.size() == 2 && part == pEvent) {
        eventStart = reader.LineStart();
        calendars.back().Events.emplace_back();
      }
    } else if (kind == TComponentNesting::nStrayEnd) {
      if (strayEnds++ == 0) {
        firstStrayEnd = LineForMessage(line);
        if (!parts.empty() && parts.back() == pEvent) {
          strayCalendar = &calendars.back();
          strayEvent = strayCalendar->Events.size() - 1;
        }
      }
    } else if (kind == TComponentNesting::nProperty && !parts.empty() && parts.back() == pEvent) {
      REventText& event = calendars.back().Events.back();
      if (ValueStart(line) == std::string_view::npos) {
        if (!TrimBlanks(std::string(line)).empty() && event.LinesWithoutColon++ == 0)
          event.FirstLineWithoutColon = LineForMessage(line);
      } else if (parts.size() == 2) {
        if (IsProperty(line, "UID")) event.Uid = PropertyValue(kept(line));
        else if (IsProperty(line, "RECURRENCE-ID")) event.RecurrenceId = kept(line);
        else if (IsProperty(line, "SEQUENCE"))
          event.Sequence = static_cast<int32_t>(std::strtol(std::string(PropertyValue(line)).c_str(), nullptr, 10));
      }
    }
    const TPart part = parts.empty() ? pOther : parts.back();
    if (part == pFrame && kind != TComponentNesting::nStrayEnd && kind != TComponentNesting::nEnd)
      calendars.back().Frame.append(line).append("\n");
    if (part == pEvent) calendars.back().Events.back().Text = Text.substr(eventStart, reader.Position() - eventStart);
    if (kind == TComponentNesting::nEnd) close(nesting.Closed());
  }
  Cut.clear();
  if (!nesting.Open().empty()) {
    if (parts.size() >= 2 && parts[1] == pEvent) Cut = " inside " + EventName(calendars.back().Events.back().Uid) + ",";
    else if (nesting.Open().size() >= 2) Cut = " inside " + nesting.Open().back() + ",";
    Cut = "the text ends" + Cut + " before END:" + nesting.Open().front();
    return {};
  }
  for (const RCalendarText& calendar : calendars)
    for (const REventText& event : calendar.Events)
      if (event.LinesWithoutColon > 0)
        std::cerr << ProgramPrefix << EventName(event.Uid) << ": "
                  << (event.LinesWithoutColon == 1 ? std::string("a line")
                                                   : IntToStr(event.LinesWithoutColon) + " lines")
                  << " without a colon left out: \"" << event.FirstLineWithoutColon << "\"\n";
  if (strayEnds > 0)
    std::cerr << ProgramPrefix << "\"" << firstStrayEnd << "\" without its BEGIN left out"
              << (strayCalendar ? " (in " + EventName(strayCalendar->Events[strayEvent].Uid) + ")" : std::string())
              << (strayEnds == 1 ? std::string() : ", and " + IntToStr(strayEnds - 1) + " more such lines") << "\n";
  return calendars;
}

// The step in seconds of a rule by the hour, minute or second of the interval Interval; 0 for
// longer steps.
int64_t ShortStep(const icalrecurrencetype& Rule, int64_t Interval) {
  int64_t unit = 0;
  if (Rule.freq == ICAL_HOURLY_RECURRENCE) unit = 3600;
  else if (Rule.freq == ICAL_MINUTELY_RECURRENCE) unit = 60;
  else if (Rule.freq == ICAL_SECONDLY_RECURRENCE) unit = 1;
  return unit * std::max<int64_t>(Interval, 1);
}

// The most times that Rule (of the INTERVAL Interval) can give from Start up to End, counted by
// its periods and the most times that each can hold.
int64_t MostTimes(const icalrecurrencetype& Rule, int64_t Interval, const icaltimetype& Start, const icaltimetype& End) {
  const int64_t seconds = std::max<int64_t>(WallSeconds(End) - WallSeconds(Start), 0);
  const auto listed = [](const short* List, int32_t Size) {
    int32_t n = 0;
    while (n < Size && List[n] != ICAL_RECURRENCE_ARRAY_MAX) ++n;
    return std::max<int64_t>(n, 1);
  };
  const int64_t secondsIn = listed(Rule.by_second, ICAL_BY_SECOND_SIZE);
  const int64_t minutesIn = listed(Rule.by_minute, ICAL_BY_MINUTE_SIZE) * secondsIn;
  const int64_t day = listed(Rule.by_hour, ICAL_BY_HOUR_SIZE) * minutesIn;
  int64_t periods = 0;
  int64_t each = 0;
  switch (Rule.freq) {
    case ICAL_SECONDLY_RECURRENCE: periods = seconds, each = 1; break;
    case ICAL_MINUTELY_RECURRENCE: periods = seconds / 60, each = secondsIn; break;
    case ICAL_HOURLY_RECURRENCE: periods = seconds / 3600, each = minutesIn; break;
    case ICAL_DAILY_RECURRENCE: periods = seconds / 86400, each = day; break;
    case ICAL_WEEKLY_RECURRENCE: periods = seconds / (7 * 86400), each = 7 * day; break;
    case ICAL_MONTHLY_RECURRENCE: periods = (int64_t{End.year} - Start.year) * 12 + End.month - Start.month, each = 31 * day; break;
    default: periods = int64_t{End.year} - Start.year, each = 366 * day; break;
  }
  if (Rule.by_set_pos[0] != ICAL_RECURRENCE_ARRAY_MAX) each = std::min(each, listed(Rule.by_set_pos, ICAL_BY_SETPOS_SIZE));
  // The periods touched: the start's, those between, the end's.
  return (std::max<int64_t>(periods, 0) / std::max<int64_t>(Interval, 1) + 2) * each + 1;
}

// The largest INTERVAL that libical holds (in a short); it reads a larger one wrongly.
constexpr int64_t MaxLibraryInterval = std::numeric_limits<decltype(icalrecurrencetype::interval)>::max();
// The largest INTERVAL read: more than any rule's second occurrence can be away from its first.
constexpr int64_t MaxInterval = int64_t{1} << 40;

// An RRULE line as libical can read it: an INTERVAL larger than it holds (RFC 5545 sets no limit)
// becomes 1, and Interval the INTERVAL as written (MaxInterval at the most; 0 for none).
std::string LibraryRuleLine(std::string_view Line, int64_t& Interval) {
  Interval = 0;
  const size_t valueStart = ValueStart(Line);
  for (size_t from = valueStart; from < Line.size();) {
    size_t end = Line.find(';', from);
    if (end == std::string_view::npos) end = Line.size();
    const std::string_view part = Line.substr(from, end - from);
    if (part.size() > 9 && strncasecmp(part.data(), "INTERVAL=", 9) == 0 &&
        part.find_first_not_of("0123456789", 9) == std::string_view::npos) {
      for (const char c : part.substr(9)) Interval = std::min(Interval * 10 + (c - '0'), MaxInterval);
      if (Interval <= MaxLibraryInterval) break;
      return std::string(Line.substr(0, from + 9)) + "1" + std::string(Line.substr(end));
    }
    from = end + 1;
  }
  return std::string(Line);
}

// Whether libical reads the RRULE value Value.
bool IsReadableRule(std::string_view Value) {
  icalrecurrencetype rule = icalrecurrencetype_from_string(std::string(Value).c_str());
  icalmemory_free_buffer(rule.rscale);
  return rule.freq != ICAL_NO_RECURRENCE;
}

// The text of an event with only what the import reads of it (its own dates, rules, state and
// texts), one unfolded line each: the parser's time goes by the property, and feeds carry many
// more (stamps, attendees, links, alarms). An END line without its BEGIN is left out, and the
// event closed when its END is missing.
struct RLeanEvent {
  std::string Text;
  struct RRuleLine {
    int64_t Interval;   // its INTERVAL as written (0 for none)
    std::string Value;  // as written
  };
  std::vector<RRuleLine> Rules;  // each RRULE line kept
  int32_t UnreadableRules = 0;     // RRULE lines that libical cannot read, left out
  std::string FirstUnreadableRule;
};

RLeanEvent LeanEvent(std::string_view Text) {
  static constexpr std::string_view Read[] = {"DTSTART", "DTEND",  "DURATION", "RRULE",   "RDATE",      "EXDATE",
                                              "STATUS",  "SUMMARY", "DESCRIPTION", "RECURRENCE-ID"};
  RLeanEvent lean;
  lean.Text.reserve(Text.size());
  TComponentNesting nesting;
  TContentLineReader reader(Text);
  for (std::string_view line; reader.Next(line);) {
    const TComponentNesting::TLine kind = nesting.Read(line);
    bool keep = false;
    if (kind == TComponentNesting::nBegin) keep = nesting.Open().size() == 1;
    else if (kind == TComponentNesting::nEnd) keep = nesting.Open().empty();
    else if (kind == TComponentNesting::nProperty && nesting.Open().size() == 1)
      keep = std::any_of(std::begin(Read), std::end(Read),
                         [&](std::string_view Name) { return IsProperty(line, Name); });
    // Of the states only a cancellation counts; the parser takes long over the others.
    if (keep && IsProperty(line, "STATUS")) {
      const std::string_view status = PropertyValue(line);
      keep = status != "CONFIRMED" && status != "TENTATIVE";
    }
    if (!keep) continue;
    if (IsProperty(line, "RRULE")) {
      // libical leaves out an RRULE it cannot read without a word; the intervals go with the others.
      int64_t interval = 0;
      const std::string rule = LibraryRuleLine(line, interval);
      if (!IsReadableRule(PropertyValue(rule))) {
        if (lean.UnreadableRules++ == 0) lean.FirstUnreadableRule = LineForMessage(line);
        continue;
      }
      lean.Rules.push_back({interval, std::string(PropertyValue(line))});
      lean.Text.append(rule).append("\n");
    } else if (kind == TComponentNesting::nEnd) {
      lean.Text.append("END:").append(nesting.Closed().back()).append("\n");
    } else {
      lean.Text.append(line).append("\n");
    }
  }
  if (!nesting.Open().empty()) lean.Text.append("END:").append(nesting.Open().front()).append("\n");
  return lean;
}

// Whether Text is UTF-8 throughout.
bool IsUtf8(std::string_view Text) {
  const int32_t length = static_cast<int32_t>(std::min<size_t>(Text.size(), INT32_MAX));
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(Text.data(), i, length, c);
    if (c < 0) return false;
  }
  return true;
}

bool IsEmptyList(const short* List) { return List[0] == ICAL_RECURRENCE_ARRAY_MAX; }

// Whether a rule has no BY part: its occurrences are the points of its grid.
bool IsPlainRule(const icalrecurrencetype& Rule) {
  const short* const lists[] = {Rule.by_second,    Rule.by_minute,   Rule.by_hour,
                                Rule.by_day,       Rule.by_month_day, Rule.by_year_day,
                                Rule.by_week_no,   Rule.by_month,    Rule.by_set_pos};
  return !Rule.rscale && std::all_of(std::begin(lists), std::end(lists), IsEmptyList);
}

// The event of the UID Uid is left out of the book: counted, and said with Why.
void LeaveOutEvent(std::string_view Uid, const char* Why, RImportReport& Report) {
  ++Report.LeftOutEvents;
  std::cerr << ProgramPrefix << EventName(Uid) << " left out: " << Why << "\n";
}

// How an offered start fared; a time of a rule that its zone skips is oSkipped.
enum TOffered { oTaken, oExcluded, oPastWindow, oSkipped };

// The events of a calendar and the occurrences they make.
class TEventExpander {
public:
  TEventExpander(icalcomponent* Calendar, const RDate& ImportDay, int64_t StepLimit,
                 std::set<std::string>& UnknownZones, RImportReport& Report, std::vector<RBookLine>& Out)
      : FCalendar(Calendar),
        FFirst(IncDateEx(ImportDay, -ImportYearsBefore, 0, 0)),
        FLast(IncDateEx(ImportDay, ImportYearsAfter, 0, 0)),
        FStepLimit(StepLimit > 0 ? StepLimit : (int64_t{DateToMJD(FLast)} - DateToMJD(FFirst) + 8) * (24 * 60 + 1)),
        FUnknownZones(UnknownZones),
        FReport(Report),
        FOut(Out) {}

  void Run(const std::vector<REventText>& Events) {
    std::vector<bool> latest = LatestVersions(Events);
    DropExcludedMoves(Events, latest);
    // The occurrences that events of their own replace, by the series they belong to.
    for (size_t i = 0; i < Events.size(); ++i) {
      icaltimetype moved;
      if (latest[i] && !Events[i].Uid.empty() && RecurrenceIdOf(Events[i], moved))
        FReplaced[std::string(Events[i].Uid)].push_back(moved);
    }
    for (size_t i = 0; i < Events.size(); ++i) {
      if (!latest[i]) continue;
      FUid = Events[i].Uid;
      const RLeanEvent lean = LeanEvent(Events[i].Text);
      if (lean.UnreadableRules > 0)
        std::cerr << ProgramPrefix << EventName(FUid) << ": "
                  << (lean.UnreadableRules == 1 ? std::string("a rule") : IntToStr(lean.UnreadableRules) + " rules")
                  << " that cannot be read left out: \"" << lean.FirstUnreadableRule << "\"\n";
      const TCalendarPtr event(icalparser_parse_string(lean.Text.c_str()));
      if (!event || icalcomponent_isa(event.get()) != ICAL_VEVENT_COMPONENT) {
        LeaveOut("unreadable");
        continue;
      }
      AddEvent(event.get(), lean);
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
    // A display name of no zone known is read by its offset alone.
    int32_t offset = 0;
    std::string places;
    if (!zone.Own && !zone.Builtin && DisplayNameOffset(name, offset, places)) {
      zone.Builtin = ZoneOfOffset(offset);
      if (FUnknownZones.insert(name).second)
        std::cerr << ProgramPrefix << "unknown time zone \"" << name << "\", read as " << OffsetText(offset)
                  << " all year\n";
    }
    if (!zone.Own && !zone.Builtin && FUnknownZones.insert(name).second)
      std::cerr << ProgramPrefix << "unknown time zone \"" << name << "\", read as local time\n";
    return FZones.emplace(Name, zone).first->second;
  }

  // The zone of one offset, UTC itself for none.
  icaltimezone* ZoneOfOffset(int32_t Seconds) {
    if (Seconds == 0) return icaltimezone_get_utc_timezone();
    TZonePtr& zone = FFixedZones[Seconds];
    if (!zone) zone = FixedZone(Seconds);
    return zone.get();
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

  // A moved instance whose series has a newer version (a higher SEQUENCE) that excludes the start it
  // was moved from no longer stands.
  void DropExcludedMoves(const std::vector<REventText>& Events, std::vector<bool>& Latest) {
    std::map<std::string_view, size_t> series;  // the newest version of each series
    for (size_t i = 0; i < Events.size(); ++i)
      if (Latest[i] && !Events[i].Uid.empty() && Events[i].RecurrenceId.empty()) series.emplace(Events[i].Uid, i);
    std::map<size_t, TStartSet> excluded;  // of the series that moved instances ask about
    for (size_t i = 0; i < Events.size(); ++i) {
      if (!Latest[i] || Events[i].RecurrenceId.empty()) continue;
      const auto found = series.find(Events[i].Uid);
      icaltimetype moved;
      if (found == series.end() || Events[found->second].Sequence <= Events[i].Sequence ||
          !RecurrenceIdOf(Events[i], moved))
        continue;
      auto set = excluded.find(found->second);
      if (set == excluded.end()) set = excluded.emplace(found->second, ExcludedStarts(Events[found->second].Text)).first;
      if (set->second.Contains(moved)) Latest[i] = false;
    }
  }

  // The starts that the EXDATE lines of an event's text exclude.
  TStartSet ExcludedStarts(std::string_view Text) {
    std::string lines = "BEGIN:VEVENT\n";
    TContentLineReader reader(Text);
    for (std::string_view line; reader.Next(line);)
      if (IsProperty(line, "EXDATE")) lines.append(line).append("\n");
    lines += "END:VEVENT\n";
    TStartSet set;
    const TCalendarPtr event(icalparser_parse_string(lines.c_str()));
    if (event) AddExcluded(event.get(), set);
    return set;
  }

  void AddExcluded(icalcomponent* Event, TStartSet& Set) {
    for (icalproperty* p = icalcomponent_get_first_property(Event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(Event, ICAL_EXDATE_PROPERTY))
      Set.Add(WithZone(icalproperty_get_exdate(p), p));
  }

  void LeaveOut(const char* Why) { LeaveOutEvent(FUid, Why, FReport); }

  // Lean is what Event was read from: the INTERVAL values of its RRULE lines in their order, as the
  // text gives them (0 for none; libical holds no more than 32767), and the lines' values.
  void AddEvent(icalcomponent* Event, const RLeanEvent& Lean) {
    if (icalcomponent_get_status(Event) == ICAL_STATUS_CANCELLED) return;
    icalproperty* startProp = icalcomponent_get_first_property(Event, ICAL_DTSTART_PROPERTY);
    if (!startProp) return LeaveOut("no start");
    const icaltimetype start = WithZone(icalproperty_get_dtstart(startProp), startProp);
    if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start)) return LeaveOut("no valid start");
    const char* summary = icalcomponent_get_summary(Event);
    const char* description = icalcomponent_get_description(Event);
    // Bytes that are no UTF-8 become "?".
    if ((summary && !IsUtf8(summary)) || (description && !IsUtf8(description)))
      std::cerr << ProgramPrefix << EventName(FUid) << ": text that is not UTF-8, read with \"?\"\n";
    FItem->SetCaption(ToSystemText(summary));
    FItem->SetMemo(ToSystemText(description));
    SetDuration(Event, start);
    FEventLines = 0;
    FEventCut = false;

    // A moved instance stands in for an occurrence of its series and keeps to the same window.
    if (icalcomponent_get_first_property(Event, ICAL_RECURRENCEID_PROPERTY)) {
      const RLocalTime local = ToLocal(start);
      if (InWindow(local.Date)) Add(start, local);
      return;
    }
    const int32_t rules = icalcomponent_count_properties(Event, ICAL_RRULE_PROPERTY);
    const bool dates = icalcomponent_get_first_property(Event, ICAL_RDATE_PROPERTY) != nullptr;
    if (rules == 0 && !dates) {
      if (!Add(start, ToLocal(start))) LeaveOut("a date a book cannot hold");
      return;
    }
    TStartSet excluded;
    AddExcluded(Event, excluded);
    const auto found = FReplaced.find(FUid);
    if (found != FReplaced.end())
      for (const icaltimetype& t : found->second) excluded.Add(t);

    // An occurrence is taken out by its own instant alone; a minute (a day, for dates) writes one
    // line while any occurrence of it stays. Each rule gives its starts in order, a minute once
    // but for the start's own; the minutes of several sources are told apart by the lines written.
    TStartSet written(60);
    const bool several = rules > 1 || dates;
    const auto offer = [&](const icaltimetype& T) {
      if (FEventCut) return oPastWindow;
      const RLocalTime local = ToLocal(T);
      if (CompareDates(local.Date, FLast) > 0) return oPastWindow;
      if (excluded.Contains(T)) return oExcluded;
      if (!InWindow(local.Date) || written.Contains(T)) return oTaken;
      if (FEventLines == MaxEventLines) {
        CutAtLines(local);
        return oPastWindow;
      }
      if (several || FEventLines == 0) written.Add(T);
      Add(T, local);
      return oTaken;
    };
    offer(start);
    size_t ruleNo = 0;
    for (icalproperty* p = icalcomponent_get_first_property(Event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(Event, ICAL_RRULE_PROPERTY), ++ruleNo) {
      icalrecurrencetype rule = icalproperty_get_rrule(p);
      const RLeanEvent::RRuleLine* const written = ruleNo < Lean.Rules.size() ? &Lean.Rules[ruleNo] : nullptr;
      const int64_t interval = written && written->Interval > 0 ? written->Interval : rule.interval;
      const char* const read = icalproperty_get_value_as_string(p);
      const std::string text = written ? written->Value : read ? read : "";
      // A rule of another calendar (RSCALE: the Chinese or Hebrew year, the Gregorian one with a
      // SKIP for days its months lack) goes through libical's iterator, which knows them.
      if (IsOtherCalendarRule(rule)) {
        if (interval > MaxLibraryInterval) {
          std::cerr << ProgramPrefix << EventName(FUid) << ": rule " << text << " left out (INTERVAL above "
                    << MaxLibraryInterval << " in a calendar scale of its own)\n";
          continue;
        }
        ExpandThroughLibrary(rule, start, offer);
        continue;
      }
      if (RuleNeverMatches(rule, interval, start)) {
        std::cerr << ProgramPrefix << EventName(FUid) << ": rule " << text << " left out, as it never matches\n";
        continue;
      }
      // A count that no run from the start to the window's end can use up ends nothing there: the
      // rule is stepped from the window on, not through the centuries before it.
      if (rule.count > 0 && rule.count > MostTimes(rule, interval, start, WindowEndDay()))
        rule.count = 0;
      Expand(rule, interval, start, offer);
    }
    for (icalproperty* p = icalcomponent_get_first_property(Event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(Event, ICAL_RDATE_PROPERTY)) {
      const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
      const icaltimetype t = icaltime_is_null_time(value.time) ? value.period.start : value.time;
      if (!icaltime_is_null_time(t)) offer(WithZone(t, p));
    }
  }

  // The day from which a rule without a count may start stepping: where the window starts, two
  // days early for the zones; and the day after the window's end, where every rule stops.
  icaltimetype WindowStartDay() const { return DateOf(IncDateEx(FFirst, 0, 0, -2)); }
  icaltimetype WindowEndDay() const { return DateOf(IncDateEx(FLast, 0, 0, 1)); }
  // The seconds of WindowStartDay on the line rules step along.
  int64_t WindowStartSeconds() const { return WallSeconds(WindowStartDay()); }

  // A rule's times are reckoned in the wall time of its start (RFC 5545 3.3.10) and only then placed
  // in the start's zone: a wall time that the zone skips is no occurrence and does not count, and
  // one that occurs twice is the first.
  struct RRuleLine {
    icaltimetype Start = icaltime_null_time();  // the start's wall time (floating)
    const icaltimezone* Zone = nullptr;        // the start's zone; none for a floating start or a date
    icaltimetype WallEnd = icaltime_null_time();  // the rule's UNTIL as wall time (a day late when it
                                                  // is an instant, which ends the rule itself)
    bool EndIsInstant = false;
    int64_t EndInstant = 0;
  };

  static RRuleLine LineOf(const icalrecurrencetype& Rule, const icaltimetype& Start) {
    RRuleLine line;
    line.Start = Start;
    line.Start.zone = nullptr;
    line.Zone = Start.is_date ? nullptr : Start.zone;
    line.WallEnd = Rule.until;
    line.WallEnd.zone = nullptr;
    if (line.Zone && !icaltime_is_null_time(Rule.until) && !Rule.until.is_date && Rule.until.zone) {
      line.EndIsInstant = true;
      line.EndInstant = InstantSeconds(Rule.until);
      line.WallEnd = icaltime_from_timet_with_zone(static_cast<time_t>(line.EndInstant + 24 * 3600), 0,
                                                   const_cast<icaltimezone*>(line.Zone));
      line.WallEnd.zone = nullptr;
    }
    return line;
  }

  // Offers the wall time Wall of the rule on Line: oSkipped (not to be counted) when the zone skips
  // it, oPastWindow past the rule's end.
  template <typename TOffer>
  static TOffered OfferWall(const RRuleLine& Line, icaltimetype Wall, TOffer& Offer) {
    Wall.zone = Line.Zone;
    if (Line.Zone) {
      bool exists = true;
      const int64_t instant = InstantSeconds(Wall, &exists);
      if (!exists) return oSkipped;
      if (Line.EndIsInstant && instant > Line.EndInstant) return oPastWindow;
    }
    return Offer(Wall);
  }

  // Offers the starts of Rule after Start, in order, one for each minute (the book's times have no
  // seconds; one for each day for a start that is a date), as long as they come before the window's
  // end.
  template <typename TOffer>
  void Expand(const icalrecurrencetype& Rule, int64_t Interval, const icaltimetype& Start, TOffer& Offer) {
    const RRuleLine line = LineOf(Rule, Start);
    if (!Start.is_date && IsPlainRule(Rule) && ShortStep(Rule, Interval) > 0)
      return ExpandGrid(Rule, Interval, line, Offer);
    const RRuleTimesEnd end = ForEachRuleTime(
        Rule, Interval,
        {.Start = line.Start, .Until = line.WallEnd, .From = WindowStartDay(), .Last = WindowEndDay(),
         .StepLimit = FStepLimit},
        [&](const icaltimetype& T) {
          switch (OfferWall(line, T, Offer)) {
            case oPastWindow: return rtStop;
            case oSkipped: return rtSkipped;
            case oExcluded: return rtExcluded;
            case oTaken: break;
          }
          return rtTaken;
        },
        [&](int64_t From, int64_t To, const std::function<void(int64_t, int64_t)>& Each) {
          ForEachSkippedWallTime(line.Zone, From, To, Each);
        });
    if (!end.Cut) return;
    icaltimetype reached = end.Reached;
    reached.zone = line.Zone;
    Cut(end.Steps, reached);
  }

  // Whether Rule counts in a calendar of its own: an RSCALE other than the Gregorian calendar,
  // or the Gregorian one with a SKIP that moves the days its months lack.
  static bool IsOtherCalendarRule(const icalrecurrencetype& Rule) {
    return Rule.rscale && (strcasecmp(Rule.rscale, "GREGORIAN") != 0 || Rule.skip != ICAL_SKIP_OMIT);
  }

  // Offers the starts of Rule after Start as libical's iterator gives them, reckoned in the wall
  // time of the start, each minute (each day for a date) once, up to the window's end and at most
  // FStepLimit steps. A rule without a count starts at the window (two days early for the zones).
  template <typename TOffer>
  void ExpandThroughLibrary(const icalrecurrencetype& Rule, const icaltimetype& Start, TOffer& Offer) {
    const RRuleLine line = LineOf(Rule, Start);
    icalrecurrencetype wallRule = Rule;
    wallRule.count = 0;
    wallRule.until = line.WallEnd;
    icalrecur_iterator* it = icalrecur_iterator_new(wallRule, line.Start);
    if (!it) return;
    if (Rule.count == 0) {
      icaltimetype from = line.Start;
      const icaltimetype day = WindowStartDay();
      from.year = day.year;
      from.month = day.month;
      from.day = day.day;
      if (icaltime_compare(from, line.Start) > 0) icalrecur_iterator_set_start(it, from);
    }
    // The start counts as the first of a count whether or not the rule gives it.
    const int64_t others = Rule.count > 0 ? Rule.count - 1 : -1;
    int64_t given = 0;
    // The minute (the day) of the last start taken: none yet, as the start's own may have been left
    // out, and the others of its minute are offered.
    int64_t last = std::numeric_limits<int64_t>::min();
    icaltimetype t = line.Start;
    for (int64_t n = 0;; ++n) {
      if (n == FStepLimit) {
        t.zone = line.Zone;
        Cut(n, t);
        break;
      }
      t = icalrecur_iterator_next(it);
      if (icaltime_is_null_time(t) || given == others) break;
      if (icaltime_compare(t, line.Start) == 0) continue;
      const int64_t key = Start.is_date ? DayKey(t) : MinuteKey(t);
      if (key != last) {
        const TOffered offered = OfferWall(line, t, Offer);
        if (offered == oSkipped) continue;
        if (offered == oPastWindow) break;
        if (offered == oTaken) last = key;
      }
      ++given;
    }
    icalrecur_iterator_free(it);
  }

  // The starts of a rule by the hour, minute or second without any BY part, reckoned along its
  // grid: one each minute at the most, from the window's start for a long series.
  template <typename TOffer>
  void ExpandGrid(const icalrecurrencetype& Rule, int64_t Interval, const RRuleLine& Line, TOffer& Offer) {
    const int64_t step = ShortStep(Rule, Interval);
    const int64_t start = WallSeconds(Line.Start);
    const bool until = !icaltime_is_null_time(Line.WallEnd);
    const int64_t last = until ? WallSeconds(Line.WallEnd) : 0;
    const int64_t from = WindowStartSeconds();
    int64_t k = from > start ? std::max<int64_t>(FloorDivide(from - start, step), 1) : 1;
    // The points of the grid that the zone skipped on the way to the window count for none.
    int64_t skipped = Rule.count > 0 && k > 1 ? SkippedGridPoints(Line.Zone, start, step, k) : 0;
    // Whether point K of the grid is one of the rule's.
    const auto within = [&](int64_t K) {
      return (Rule.count == 0 || K - skipped < Rule.count) && (!until || start + K * step <= last);
    };
    while (within(k)) {
      const int64_t minute = FloorDivide(start + k * step, 60);
      // The first point of the grid in the next minute.
      const int64_t next = step >= 60 ? k + 1 : FloorDivide((minute + 1) * 60 - start + step - 1, step);
      // A point left out gives its minute to the next point in it.
      TOffered offered = OfferWall(Line, WallTime(start + k * step), Offer);
      for (int64_t j = k + 1; offered == oExcluded && j < next && within(j); ++j)
        offered = OfferWall(Line, WallTime(start + j * step), Offer);
      if (offered == oPastWindow) break;
      if (offered == oSkipped) skipped += next - k;
      k = next;
    }
  }

  // How many of the points of a grid from Start in steps of Step, from the first after Start to
  // the one before point K, fall on wall times that Zone skips.
  static int64_t SkippedGridPoints(const icaltimezone* Zone, int64_t Start, int64_t Step, int64_t K) {
    int64_t skipped = 0;
    // The number of points of the grid (after Start, before point K) before the wall time Wall.
    const auto before = [&](int64_t Wall) {
      return std::clamp<int64_t>(FloorDivide(Wall - Start + Step - 1, Step), 1, K) - 1;
    };
    ForEachSkippedWallTime(Zone, Start + Step, Start + K * Step, [&](int64_t First, int64_t End) {
      skipped += before(End) - before(First);
    });
    return skipped;
  }

  static icaltimetype DateOf(const RDate& Day) {
    icaltimetype t = icaltime_null_time();
    t.is_date = 1;
    t.year = Day.Year;
    t.month = Day.Month;
    t.day = Day.Day;
    return t;
  }

  // A step limit ended a rule at T before the window's end.
  void Cut(int64_t Steps, const icaltimetype& T) {
    ++FReport.CutRules;
    const RLocalTime local = ToLocal(T);
    std::cerr << ProgramPrefix << "repeating event \"" << FUid << "\" cut off after " << Steps << " steps at "
              << BookDateText(local.Date) << (T.is_date ? "" : local.Min < 600 ? " 0" : " ")
              << (T.is_date ? std::string() : TimeText(local.Min)) << "\n";
  }

  // The current event reached MaxEventLines before its occurrence at Local: the rest is cut off.
  void CutAtLines(const RLocalTime& Local) {
    FEventCut = true;
    ++FReport.CutRules;
    std::cerr << ProgramPrefix << "repeating event \"" << FUid << "\" cut off after " << MaxEventLines << " lines at "
              << BookDateText(Local.Date) << (Local.Min < 600 ? " 0" : " ") << TimeText(Local.Min) << "\n";
  }

  bool InWindow(const RDate& Day) const { return CompareDates(Day, FFirst) >= 0 && CompareDates(Day, FLast) <= 0; }

  // How long each occurrence lasts: an end is an instant of its own zone, so a timed event lasts the
  // exact seconds to it; the weeks and days of a DURATION count on the calendar from each start (a
  // day may have 23 or 25 hours), its hours, minutes and seconds exactly after them (RFC 5545
  // 3.3.6); all-day events count days.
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
      if (Start.is_date) {
        FDays = std::max<int64_t>(int64_t{d.days} + 7 * int64_t{d.weeks}, 1);
      } else {
        FDuration = icaldurationtype_null_duration();
        FDuration.days = d.days;
        FDuration.weeks = d.weeks;
        FSeconds = int64_t{d.hours} * 3600 + int64_t{d.minutes} * 60 + d.seconds;
      }
    }
  }

  // Writes the occurrence at Start, whose local form is Local; false when a book cannot hold its
  // dates.
  bool Add(const icaltimetype& Start, const RLocalTime& Local) {
    ROccurrence o;
    o.StartDate = Local.Date;
    if (CheckDate(o.StartDate) != TDateCheck::ckValid) return false;
    if (Start.is_date) {
      // An all-day event runs FDays days, to the last date a book holds at the most.
      const int64_t last = DateToMJD(Local.Date) + FDays - 1;
      o.EndDate = last > LastValidMJD ? MakeDate(9999, 12, 31)
                                      : IncDateEx(Local.Date, 0, 0, static_cast<int32_t>(FDays - 1));
    } else {
      RLocalTime end;
      if (FExactEnd) {
        end = LocalOf(static_cast<time_t>(InstantOf(Start) + FSeconds));
      } else {
        icaltimetype days = icaltime_add(Start, FDuration);
        days.zone = Start.zone;
        // A floating time stays on the wall clock it is read by.
        end = Start.zone ? LocalOf(static_cast<time_t>(InstantOf(days) + FSeconds))
                         : ToLocal(WallTime(WallSeconds(days) + FSeconds));
      }
      o.Timed = true;
      o.StartMin = Local.Min;
      o.EndDate = end.Date;
      o.EndMin = end.Min;
      // A span past the last date a book holds ends there.
      if (CheckDate(o.EndDate) == TDateCheck::ckTooLate) {
        o.EndDate = MakeDate(9999, 12, 31);
        o.EndMin = 24 * 60 - 1;
      }
    }
    if (CheckDate(o.EndDate) != TDateCheck::ckValid) return false;
    FOut.push_back({o.StartDate, o.StartMin, static_cast<int32_t>(FOut.size()), o.Timed,
                    OccurrenceLine(o, FItem.get())});
    ++FEventLines;
    return true;
  }

  icalcomponent* FCalendar;
  RDate FFirst;
  RDate FLast;
  int64_t FStepLimit;  // the periods, days and minutes a rule may look at
  std::set<std::string>& FUnknownZones;
  RImportReport& FReport;
  std::vector<RBookLine>& FOut;
  std::map<std::string, std::vector<icaltimetype>, std::less<>> FReplaced;
  std::map<std::string, RZone> FZones;
  std::map<int32_t, TZonePtr> FFixedZones;
  std::string_view FUid;  // of the current event
  int32_t FEventLines = 0;  // the lines the current event wrote
  bool FEventCut = false;   // whether MaxEventLines cut it off
  TOwned<TScheduleItem> FItem = MakeOwned<TScheduleItem>(nullptr);  // writes the lines of the current event
  bool FExactEnd = false;          // an end of its own: FSeconds from the start
  int64_t FSeconds = 0;            // the exact part of a timed occurrence's length
  icaldurationtype FDuration{};    // the weeks and days of a DURATION, before FSeconds
  int64_t FDays = 1;               // of an all-day occurrence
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

bool ImportCalendarLines(const std::string& Text, const RDate& ImportDay, std::vector<std::string>& Lines,
                         RImportReport* Report, int64_t StepLimit) {
  Lines.clear();
  RImportReport report;
  icalerror_set_errors_are_fatal(0);
  const size_t bom = Text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  // Only a text that begins as iCalendar data is one (the parser makes something of anything); blank
  // lines before it are left out.
  const size_t first = Text.find_first_not_of(" \t\r\n", bom);
  if (first == std::string::npos) return false;
  const std::string_view text = std::string_view(Text).substr(first);
  std::string_view line;
  if (!TContentLineReader(text).Next(line) || !IsProperty(line, "BEGIN") || ComponentName(line) != "VCALENDAR")
    return false;
  std::vector<RBookLine> occurrences;
  std::set<std::string> unknownZones;
  bool read = false;
  std::string cut;
  const std::deque<RCalendarText> calendars = SplitCalendars(text, cut);
  if (!cut.empty()) {
    std::cerr << ProgramPrefix << cut << ": cut off, nothing read\n";
    report.CutOff = true;
    if (Report) *Report = report;
    return false;
  }
  for (const RCalendarText& calendar : calendars) {
    const TCalendarPtr frame(icalparser_parse_string(calendar.Frame.c_str()));
    if (!frame || icalcomponent_isa(frame.get()) != ICAL_VCALENDAR_COMPONENT) {
      for (const REventText& event : calendar.Events) LeaveOutEvent(event.Uid, "its calendar is unreadable", report);
      continue;
    }
    read = true;
    for (const RLeftOutZoneRule& left : BoundZoneRules(frame.get()))
      std::cerr << ProgramPrefix << "time zone \"" << left.Zone << "\": rule " << left.Rule
                << (left.Never ? " left out, as it never matches\n" : " left out, as no zone changes its offset that often\n");
    TEventExpander(frame.get(), ImportDay, StepLimit, unknownZones, report, occurrences).Run(calendar.Events);
    ForgetZoneOffsets();  // the calendar's zones go with it
  }
  if (report.LeftOutEvents > 0)
    std::cerr << ProgramPrefix << report.LeftOutEvents << (report.LeftOutEvents == 1 ? " event" : " events")
              << " left out\n";
  if (Report) *Report = report;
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
  RImportReport report;
  {
    std::string bytes;
    if (!ReadFileBytes(Args[1], bytes)) return irNotCalendar;
    if (!ImportCalendarLines(bytes, DateTimeToDate(Now()), lines, &report))
      return report.CutOff ? irCutOff : irNotCalendar;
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
  return report.CutRules > 0 ? irWrittenCut : irWritten;
}
