// The exit codes of the iCalendar importer program: what it tells the download plug-in that runs
// it for each feed.
#pragma once

enum TImportResult : int {
  irWritten = 0,
  irBadArguments = 1,
  irNotCalendar = 2,
  irNoDataFolder = 3,
  irWriteFailed = 4,
  irWrittenCut = 5,  // written, but the step limit or the bound of an event's lines ended a repeating
                     // event before the window's end
  irCutOff = 6,      // the text ended before the calendar did (a transfer cut off): nothing written
};
