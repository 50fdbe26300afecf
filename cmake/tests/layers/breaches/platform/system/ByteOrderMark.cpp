#include "app/main/VelmoraMains.h"
