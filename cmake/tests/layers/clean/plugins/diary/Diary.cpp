#include "plugins/diary/Diary.h"
#include "../common/DataFolders.h"
#include "generated/VelmoraVersion.h"
