/*
 * Supplies the empty type TDate, guarded against repeated inclusion.
 */
#pragma once

struct TDate {};
