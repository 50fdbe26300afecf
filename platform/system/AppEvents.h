// Notices of the application as a whole: the program lost the activation (the user switched to
// another program). Any number of listeners may wait for it; each keeps running until removed.
#pragma once

#include <cstdint>
#include <functional>

using TAppNoticeListener = std::function<void()>;

// Adds a listener of the deactivation; the returned number removes it.
int32_t AddApplicationDeactivateListener(TAppNoticeListener Listener);
void RemoveApplicationDeactivateListener(int32_t Id);
// Tells every listener, in the order they were added (the desktop's notice comes here too).
void NotifyApplicationDeactivated();
