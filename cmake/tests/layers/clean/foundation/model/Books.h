#pragma once

#include <platform/system/Clock.h>
#include "../calendar/Dates.h"
#include "Items.h"
#include \
    "platform/system/Clock.h"
#include <string>
