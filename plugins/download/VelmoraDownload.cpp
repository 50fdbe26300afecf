// VelmoraDownload: fetches the calendar feeds of its list into books of the data folder and asks a
// running main program to reload them. Started with no argument (the feed list, then the
// download), "/a" or "/s" (the download; "/s" without the summary) or "/c" (the feed list only).
#include "plugins/download/Downloads.h"
#include "plugins/common/PluginPrograms.h"

int main() { return RunPluginProgram(RunVelmoraDownload, 1); }
