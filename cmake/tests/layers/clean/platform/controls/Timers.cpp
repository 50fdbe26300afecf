// The controls read the clock of the system folder below them.
#include "platform/system/Clock.h"
