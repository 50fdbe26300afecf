// The printer reads the controls above it.
#include "platform/controls/Progress.h"
