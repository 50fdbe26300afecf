// Reads the header above through the link beside it.
#include "platform/system/LinkedMains.h"
