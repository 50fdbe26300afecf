// The iCalendar importer: turns the events of an iCalendar file into the lines of a schedule book,
// one line per occurrence, and writes that book into the data folder.
#pragma once

#include <string>
#include <vector>

#include "foundation/calendar/Dates.h"
#include "plugins/common/ImportResults.h"

// Repeating events are expanded from this many years before the import day to this many after.
inline constexpr int32_t ImportYearsBefore = 1;
inline constexpr int32_t ImportYearsAfter = 2;

// The most lines one event writes: far more than any calendar's event has over the window (a
// rule of every hour gives some 26,000), and the rest of a rule by the minute or second is cut off
// here rather than fill the book with millions.
inline constexpr int32_t MaxEventLines = 100000;

// What an import left out or cut short; each is said on the error output as well.
struct RImportReport {
  int32_t LeftOutEvents = 0;  // events that could not be read (no start, unreadable)
  int32_t CutRules = 0;       // repeating events that the step limit or MaxEventLines ended before
                              // the window's end
  bool CutOff = false;        // the text ended inside its calendar: nothing was read
};

// The book lines (code page 932) of the events of Text (iCalendar, UTF-8), in the order of their
// start in local time: all-day events by their dates (several days a span), timed events by local
// start date and times; one line for each minute at the most, as the book's times have no seconds,
// and MaxEventLines for an event.
// False when Text is no iCalendar data, and when it ends before its calendar does (a transfer cut
// off: Report's CutOff). A repeating rule looks at StepLimit of its periods,
// days and minutes at the most; 0 allows one for every minute of the window.
bool ImportCalendarLines(const std::string& Text, const RDate& ImportDay, std::vector<std::string>& Lines,
                         RImportReport* Report = nullptr, int64_t StepLimit = 0);

// The header line of a freshly imported book of the title Title.
std::string ImportedBookHeader(const std::string& Title);

// The program's work: Args are "/s", the iCalendar file and the book's file name (a plain ".vld"
// name); the book goes into the data folder the main program keeps, whole or not at all, the
// previous file into its backup folder. irWritten or irWrittenCut when the book was written;
// irCutOff, and the book as it was, for a text cut off before the end of its calendar.
TImportResult RunCalendarImport(const std::vector<std::string>& Args);
