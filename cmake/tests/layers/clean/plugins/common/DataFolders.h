#pragma once

#include "foundation/model/Books.h"
