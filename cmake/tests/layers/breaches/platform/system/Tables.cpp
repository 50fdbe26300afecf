#include "Tables.def"
