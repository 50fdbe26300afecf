#include "VelmoraDownloadDialogs.h"

bool ExecuteDownloadDialog(TStrings& /*Items*/, const std::string& /*IconPath*/) { return false; }
