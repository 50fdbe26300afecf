// A vertical tab starts the next line.
#include "app/main/VelmoraMains.h"
