// VelmoraImport: writes the events of an iCalendar file as a schedule book into the data folder.
// Started as: VelmoraImport /s <iCalendar file> <book file name>. Exit code 0 when the book was
// written, 5 when it was written but a repeating event was cut off (at the step limit or at
// MaxEventLines); otherwise nothing was written (see TImportResult), 6 for a file that ends before
// its calendar does.
#include "plugins/import/CalendarImports.h"
#include "plugins/common/PluginPrograms.h"

int main() { return RunPluginProgram(RunCalendarImport, irWriteFailed); }
