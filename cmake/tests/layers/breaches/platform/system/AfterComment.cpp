/* x */ #include "app/main/VelmoraMains.h"
