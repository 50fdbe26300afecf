#include "plugins/birthday/Birthdays.h"
#include "../common/Books.h"
