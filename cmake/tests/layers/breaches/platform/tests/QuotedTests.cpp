#include "testsupport/TestSupport.h"
#include "platform/system/Quoted.h"
