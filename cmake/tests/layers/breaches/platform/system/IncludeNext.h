#include_next <app/main/VelmoraMains.h>
