#pragma once

#include "platform/system/Clock.h"
