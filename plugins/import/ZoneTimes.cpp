#include "plugins/import/ZoneTimes.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "plugins/import/RuleExpansion.h"

namespace {

constexpr int64_t DaySeconds = 24 * 3600;
// 400 years of the Gregorian calendar: 146,097 days, whole weeks, after which every rule of a zone
// by the day, week, month or year gives its changes on the same dates and weekdays again.
constexpr int64_t CycleSeconds = 146097 * DaySeconds;

// The year of the instant Seconds, in UTC.
int64_t YearOf(int64_t Seconds) {
  icaltimetype t = icaltime_from_timet_with_zone(static_cast<time_t>(FloorDivide(Seconds, DaySeconds) * DaySeconds),
                                                 0, icaltimezone_get_utc_timezone());
  return t.year;
}

// A change of a zone's offset: from the instant At on, Offset.
struct RChange {
  int64_t At;
  int32_t Offset;
};

// The changes of a zone reckoned from its rules for the years asked, where libical reckons them
// from the zone's first observance on: a time in the year 3894 of a zone from 1970 would have it
// go through nineteen centuries of changes, and a zone from year 1 through twenty for any time.
// This serves once the zone's last change that no rule repeats (an observance's start, an RDATE,
// a rule's UNTIL) lies two years behind: from there its rules alone give the changes, and a time
// is looked up where the 400-year cycle of the calendar puts it near that year.
class TZoneRules {
public:
  explicit TZoneRules(const icaltimezone* Zone) {
    icalcomponent* zone = icaltimezone_get_component(const_cast<icaltimezone*>(Zone));
    if (!zone) return;
    for (icalcomponent* part = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); part;
         part = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
      const icalcomponent_kind kind = icalcomponent_isa(part);
      if (kind != ICAL_XSTANDARD_COMPONENT && kind != ICAL_XDAYLIGHT_COMPONENT) continue;
      icalproperty* start = icalcomponent_get_first_property(part, ICAL_DTSTART_PROPERTY);
      icalproperty* from = icalcomponent_get_first_property(part, ICAL_TZOFFSETFROM_PROPERTY);
      icalproperty* to = icalcomponent_get_first_property(part, ICAL_TZOFFSETTO_PROPERTY);
      if (!start || !from || !to) return;
      RObservance observance;
      observance.Start = icalproperty_get_dtstart(start);
      observance.Start.zone = nullptr;
      if (icaltime_is_null_time(observance.Start) || observance.Start.year <= 0) return;
      observance.From = icalproperty_get_tzoffsetfrom(from);
      observance.To = icalproperty_get_tzoffsetto(to);
      FFixedYear = std::max<int64_t>(FFixedYear, observance.Start.year);
      for (icalproperty* p = icalcomponent_get_first_property(part, ICAL_RDATE_PROPERTY); p;
           p = icalcomponent_get_next_property(part, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype date = icalproperty_get_rdate(p);
        const icaltimetype t = icaltime_is_null_time(date.time) ? date.period.start : date.time;
        FFixedYear = std::max<int64_t>(FFixedYear, t.year);
      }
      for (icalproperty* p = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY); p;
           p = icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype rule = icalproperty_get_rrule(p);
        if (rule.count > 0 || rule.interval > 1 || rule.rscale || rule.freq < ICAL_DAILY_RECURRENCE ||
            rule.freq > ICAL_YEARLY_RECURRENCE)
          return;
        if (!icaltime_is_null_time(rule.until)) FFixedYear = std::max<int64_t>(FFixedYear, rule.until.year);
        else if (!RuleNeverMatches(rule, 1, observance.Start)) observance.Rules.push_back(rule);
      }
      if (!observance.Rules.empty()) FObservances.push_back(std::move(observance));
    }
    FUsable = !FObservances.empty();
    icaltimetype firstDay = icaltime_null_time();
    firstDay.is_date = 1;
    firstDay.year = static_cast<int>(FFixedYear + 3);
    firstDay.month = 1;
    firstDay.day = 1;
    FFirst = WallSeconds(firstDay);
    if (FUsable) StartWalks();
  }

  // The offset at the instant From and the changes after it up to the instant To (within a year
  // or two of it), from the rules alone; false where they cannot tell.
  bool Changes(int64_t From, int64_t To, int32_t& Offset, std::vector<RChange>& Changes) {
    if (!FUsable || YearOf(From) - 2 <= FFixedYear) return false;
    // Whole cycles back to the first years that the rules alone give.
    const int64_t shift = From - FFirst >= CycleSeconds ? FloorDivide(From - FFirst, CycleSeconds) * CycleSeconds : 0;
    Reckon(To - shift);
    if (!FUsable) return false;
    const std::vector<RChange>& cycle = FCycle;
    const auto after = std::upper_bound(cycle.begin(), cycle.end(), From - shift,
                                        [](int64_t S, const RChange& C) { return S < C.At; });
    if (after == cycle.begin()) return false;
    Offset = std::prev(after)->Offset;
    int32_t offset = Offset;
    Changes.clear();
    for (auto c = after; c != cycle.end() && c->At <= To - shift; ++c) {
      if (c->Offset == offset) continue;
      Changes.push_back({c->At + shift, c->Offset});
      offset = c->Offset;
    }
    return true;
  }

private:
  struct RObservance {
    icaltimetype Start = icaltime_null_time();  // wall time
    int32_t From = 0;
    int32_t To = 0;
    std::vector<icalrecurrencetype> Rules;  // those without an end
  };

  struct TIteratorFree {
    void operator()(icalrecur_iterator* It) const { icalrecur_iterator_free(It); }
  };

  // One rule of an observance on its way through the cycle: its next change, once it has one.
  struct RRuleWalk {
    std::unique_ptr<icalrecur_iterator, TIteratorFree> It;
    int32_t From = 0;
    int32_t To = 0;
    bool Pending = false;
    int64_t Next = 0;
  };

  // The rules set on their way, each from its observance's start moved by whole cycles to the last
  // one before the year from which on every observance has begun: from there it gives the same
  // changes as from its own start.
  void StartWalks() {
    for (const RObservance& observance : FObservances) {
      icaltimetype start = observance.Start;
      start.year += static_cast<int>(FloorDivide(FFixedYear + 1 - start.year, 400) * 400);
      for (const icalrecurrencetype& rule : observance.Rules) {
        RRuleWalk walk;
        walk.It.reset(icalrecur_iterator_new(rule, start));
        if (!walk.It) {
          FUsable = false;
          return;
        }
        walk.From = observance.From;
        walk.To = observance.To;
        FWalks.push_back(std::move(walk));
      }
    }
    FReckonedTo = FFirst - 2 * YearSeconds;
  }

  // The changes of one cycle of 400 years from the first year that the rules alone give (FFirst),
  // with two years before and after it, are reckoned once, as far as the times looked up reach:
  // every later time is looked up where whole cycles back put it. Reckons them up to To.
  void Reckon(int64_t To) {
    const int64_t end = FFirst + CycleSeconds + 2 * YearSeconds;
    if (To <= FReckonedTo || FReckonedTo >= end) return;
    // Ten years at a time: a rule's iterator costs the most at its start.
    const int64_t to = std::min(end, std::max(To, FReckonedTo + 10 * YearSeconds));
    const size_t reckoned = FCycle.size();
    for (RRuleWalk& walk : FWalks) {
      for (;;) {
        if (!walk.Pending) {
          const icaltimetype t = icalrecur_iterator_next(walk.It.get());
          if (icaltime_is_null_time(t)) break;
          walk.Next = WallSeconds(t) - walk.From;
          walk.Pending = true;
        }
        if (walk.Next > to) break;
        walk.Pending = false;
        if (walk.Next > FReckonedTo) FCycle.push_back({walk.Next, walk.To});
      }
    }
    std::stable_sort(FCycle.begin() + static_cast<std::ptrdiff_t>(reckoned), FCycle.end(),
                     [](const RChange& A, const RChange& B) { return A.At < B.At; });
    FReckonedTo = to;
  }

  static constexpr int64_t YearSeconds = 366 * DaySeconds;

  std::vector<RObservance> FObservances;
  int64_t FFixedYear = 0;  // of the last change that no rule repeats
  int64_t FFirst = 0;      // the instant (as wall time) at which the year FFixedYear + 3 begins
  bool FUsable = false;
  std::vector<RRuleWalk> FWalks;
  std::vector<RChange> FCycle;  // in order, up to FReckonedTo
  int64_t FReckonedTo = 0;
};

// The offsets from UTC of the zones in use, found for a stretch of time (a little over a year) at a
// time and kept: libical looks every instant up afresh, which a rule of many occurrences would pay
// for many times over. Changes of a zone less than a day apart are taken for one (no zone has
// such).
class TZoneOffsets {
public:
  // The offset, in seconds, that Zone has at the instant Seconds.
  int32_t At(const icaltimezone* Zone, int64_t Seconds) {
    const RStretch& stretch = Stretch(Zone, FloorDivide(Seconds, StretchSeconds));
    const auto next = std::upper_bound(stretch.Changes.begin(), stretch.Changes.end(), Seconds,
                                       [](int64_t S, const RChange& C) { return S < C.At; });
    return next == stretch.Changes.begin() ? stretch.Offset : std::prev(next)->Offset;
  }

  // Calls Each(At, Before, After) for every change of Zone's offset from the instant From to the
  // instant To, in order.
  template <typename TEach>
  void ForEachChange(const icaltimezone* Zone, int64_t From, int64_t To, TEach Each) {
    for (int64_t n = FloorDivide(From, StretchSeconds); n <= FloorDivide(To, StretchSeconds); ++n) {
      const RStretch& stretch = Stretch(Zone, n);
      int32_t offset = stretch.Offset;
      for (const RChange& change : stretch.Changes) {
        if (change.At >= From && change.At <= To) Each(change.At, offset, change.Offset);
        offset = change.Offset;
      }
    }
  }

  void Clear() {
    FStretches.clear();
    FRules.clear();
  }

private:
  static constexpr int64_t StretchSeconds = int64_t{1} << 25;
  static constexpr int64_t Day = DaySeconds;

  struct RStretch {
    int32_t Offset = 0;  // at its start
    std::vector<RChange> Changes;
  };

  static int32_t LibraryOffset(const icaltimezone* Zone, int64_t Seconds) {
    icaltimetype utc =
        icaltime_from_timet_with_zone(static_cast<time_t>(Seconds), 0, icaltimezone_get_utc_timezone());
    int daylight = 0;
    return icaltimezone_get_utc_offset_of_utc_time(const_cast<icaltimezone*>(Zone), &utc, &daylight);
  }

  // Stretch N of Zone: its offset a day at a time, and each change to the second.
  const RStretch& Stretch(const icaltimezone* Zone, int64_t N) {
    const auto found = FStretches.find({Zone, N});
    if (found != FStretches.end()) return found->second;
    RStretch stretch;
    const int64_t first = N * StretchSeconds;
    auto rules = FRules.find(Zone);
    if (rules == FRules.end()) rules = FRules.emplace(Zone, TZoneRules(Zone)).first;
    if (rules->second.Changes(first, first + StretchSeconds, stretch.Offset, stretch.Changes))
      return FStretches.emplace(std::make_pair(Zone, N), std::move(stretch)).first->second;
    stretch.Offset = LibraryOffset(Zone, first);
    int32_t offset = stretch.Offset;
    for (int64_t from = first; from < first + StretchSeconds; from += Day) {
      const int64_t to = std::min(from + Day, first + StretchSeconds);
      const int32_t then = LibraryOffset(Zone, to);
      if (then == offset) continue;
      int64_t low = from;  // still the old offset
      int64_t high = to;   // already the new one
      while (high - low > 1) {
        const int64_t middle = low + (high - low) / 2;
        (LibraryOffset(Zone, middle) == offset ? low : high) = middle;
      }
      stretch.Changes.push_back({high, then});
      offset = then;
    }
    return FStretches.emplace(std::make_pair(Zone, N), std::move(stretch)).first->second;
  }

  std::map<std::pair<const icaltimezone*, int64_t>, RStretch> FStretches;
  std::map<const icaltimezone*, TZoneRules> FRules;
};

TZoneOffsets& ZoneOffsets() {
  static TZoneOffsets offsets;
  return offsets;
}

// The offset from UTC, in seconds, that Zone has at the instant Seconds.
int32_t OffsetAt(const icaltimezone* Zone, int64_t Seconds) { return ZoneOffsets().At(Zone, Seconds); }

// The most changes of offset that a rule of a zone may give in a year: real zones change twice at
// the most, and libical works through every change from the rule's start at the zone's first use
// (a rule by the minute takes it minutes).
constexpr int32_t MaxZoneRuleChangesAYear = 12;

// Whether the rule Rule of a zone's observance that starts at Start changes the offset more often
// than MaxZoneRuleChangesAYear: a rule by the hour, minute or second always; another by its
// changes in the year from Start.
bool IsTooFrequentZoneRule(const icalrecurrencetype& Rule, icaltimetype Start) {
  if (Rule.freq == ICAL_SECONDLY_RECURRENCE || Rule.freq == ICAL_MINUTELY_RECURRENCE ||
      Rule.freq == ICAL_HOURLY_RECURRENCE)
    return true;
  if (icaltime_is_null_time(Start)) return false;
  Start.zone = nullptr;
  icalrecurrencetype year = Rule;
  const icaltimetype yearLater = icaltime_add(Start, icaldurationtype_from_int(366 * 24 * 3600));
  if (icaltime_is_null_time(year.until) || icaltime_compare(year.until, yearLater) > 0) year.until = yearLater;
  icalrecur_iterator* it = icalrecur_iterator_new(year, Start);
  if (!it) return false;
  int32_t changes = 0;
  while (changes <= MaxZoneRuleChangesAYear && !icaltime_is_null_time(icalrecur_iterator_next(it))) ++changes;
  icalrecur_iterator_free(it);
  return changes > MaxZoneRuleChangesAYear;
}

}  // namespace

void ForEachSkippedWallTime(const icaltimezone* Zone, int64_t From, int64_t To,
                            const std::function<void(int64_t First, int64_t End)>& Each) {
  if (!Zone) return;
  constexpr int64_t Reach = 18 * 3600;  // further than any offset from UTC
  ZoneOffsets().ForEachChange(Zone, From - Reach, To + Reach, [&](int64_t At, int32_t Before, int32_t After) {
    if (After > Before) Each(At + Before, At + After);
  });
}

// libical takes the second of a time that occurs twice, and reads a skipped one with the offset
// from after the skip.
int64_t InstantSeconds(const icaltimetype& T, bool* Exists) {
  if (Exists) *Exists = true;
  const int64_t wall = WallSeconds(T);
  const icaltimezone* zone = T.zone;
  if (!zone || T.is_date || zone == icaltimezone_get_utc_timezone()) return wall;
  // The instants of a wall time lie within 14 hours of it; no zone changes its offset twice within
  // a day and a half.
  constexpr int64_t Reach = 18 * 3600;
  const int32_t before = OffsetAt(zone, wall - Reach);
  const int32_t after = OffsetAt(zone, wall + Reach);
  const bool early = OffsetAt(zone, wall - before) == before;  // the wall time in the earlier offset
  if (before == after && early) return wall - before;
  const bool late = OffsetAt(zone, wall - after) == after;
  if (early && late) return std::min(wall - before, wall - after);
  if (late) return wall - after;
  if (!early && Exists) *Exists = false;
  return wall - before;
}

void ForgetZoneOffsets() { ZoneOffsets().Clear(); }

std::vector<RLeftOutZoneRule> BoundZoneRules(icalcomponent* Calendar) {
  std::vector<RLeftOutZoneRule> leftOut;
  for (icalcomponent* zone = icalcomponent_get_first_component(Calendar, ICAL_VTIMEZONE_COMPONENT); zone;
       zone = icalcomponent_get_next_component(Calendar, ICAL_VTIMEZONE_COMPONENT)) {
    bool given = false;  // the zone's first rule left out
    for (icalcomponent* part = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); part;
         part = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
      icalproperty* startProp = icalcomponent_get_first_property(part, ICAL_DTSTART_PROPERTY);
      const icaltimetype start = startProp ? icalproperty_get_dtstart(startProp) : icaltime_null_time();
      std::vector<icalproperty*> refused;
      std::vector<icalproperty*> never;  // rules that give no change
      for (icalproperty* p = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY); p;
           p = icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype rule = icalproperty_get_rrule(p);
        if (!icaltime_is_null_time(start) && RuleNeverMatches(rule, rule.interval, start)) never.push_back(p);
        else if (IsTooFrequentZoneRule(rule, start)) refused.push_back(p);
      }
      for (icalproperty* p : never) {
        icalproperty* tzid = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
        const char* name = tzid ? icalproperty_get_tzid(tzid) : nullptr;
        const char* rule = icalproperty_get_value_as_string(p);
        leftOut.push_back({name ? name : "", rule ? rule : "", true});
        icalcomponent_remove_property(part, p);
        icalproperty_free(p);
      }
      for (icalproperty* p : refused) {
        if (!given) {
          icalproperty* tzid = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
          const char* name = tzid ? icalproperty_get_tzid(tzid) : nullptr;
          const char* rule = icalproperty_get_value_as_string(p);
          leftOut.push_back({name ? name : "", rule ? rule : ""});
          given = true;
        }
        icalcomponent_remove_property(part, p);
        icalproperty_free(p);
      }
    }
  }
  return leftOut;
}

