// The feed list dialog of the download plug-in: feeds are checked, added (new or built-in),
// removed and given their title, address, rank and icon.
#pragma once

#include <string>

#include "Classes.h"

// Shows the dialog with Items; after OK Items holds the edited list and the result is true.
bool ExecuteDownloadDialog(TStrings& Items, const std::string& IconPath);
