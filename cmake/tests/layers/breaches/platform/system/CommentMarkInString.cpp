// A comment mark inside a literal starts no comment.
const char* const Pattern = "*.vld/*";
const char Slash = '/';
#include "app/main/VelmoraMains.h"
// */
