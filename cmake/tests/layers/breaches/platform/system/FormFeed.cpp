// A form feed starts the next line.
#include "app/main/VelmoraMains.h"
