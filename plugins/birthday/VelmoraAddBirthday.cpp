// VelmoraAddBirthday: the birthday entry form of the add exchange, or with "/c" its settings.
#include "plugins/common/PluginPrograms.h"
#include "plugins/birthday/VelmoraAddBirthdayMains.h"

int main() { return RunAddPlugin<TVelmoraAddBirthdayMain>("誕生日入力ダイアログ"); }
