// Routes the include path through a macro, which the preprocessor expands first.
#define VELMORA_MAINS "app/main/VelmoraMains.h"
#include VELMORA_MAINS
