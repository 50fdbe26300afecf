#include "foundation/model/Books.h"
#include "testsupport/TestSupport.h"
#include "bench/BookMaker.h"
