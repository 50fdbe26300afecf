// The iCalendar importer: turns the events of an iCalendar file into the lines of a schedule book,
// one line per occurrence, and writes that book into the data folder.
#pragma once

#include <string>
#include <vector>

#include "Dates.h"

// Repeating events are expanded from this many years before the import day to this many after.
inline constexpr int32_t ImportYearsBefore = 1;
inline constexpr int32_t ImportYearsAfter = 2;

// The book lines (code page 932) of the events of Text (iCalendar, UTF-8), in the order of their
// start in local time: all-day events by their dates (several days a span), timed events by local
// start date and times. False when Text is no iCalendar data.
bool ImportCalendarLines(const std::string& Text, const RDate& ImportDay, std::vector<std::string>& Lines);

// The header line of a freshly imported book of the title Title.
std::string ImportedBookHeader(const std::string& Title);

// Exit codes of the importer program.
enum TImportResult : int {
  irWritten = 0,
  irBadArguments = 1,
  irNotCalendar = 2,
  irNoDataFolder = 3,
  irWriteFailed = 4,
};

// The program's work: Args are "/s", the iCalendar file and the book's file name (a plain ".vld"
// name); the book goes into the data folder the main program keeps, whole or not at all, the
// previous file into its backup folder.
TImportResult RunCalendarImport(const std::vector<std::string>& Args);
