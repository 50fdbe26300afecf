// VelmoraAddDiary: the diary entry form of the add exchange, or with "/c" its settings.
#include "plugins/common/PluginPrograms.h"
#include "plugins/diary/VelmoraAddDiaryMains.h"

int main() { return RunAddPlugin<TVelmoraAddDiaryMain>("日記入力ダイアログ"); }
