// The zone times read the rule expansion's day arithmetic and its check of rules that never match
// through this name; they live in RuleExpansion.h.
#pragma once

#include "plugins/import/RuleExpansion.h"
