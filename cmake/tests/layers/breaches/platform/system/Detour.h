#include "platform/../app/main/VelmoraMains.h"
