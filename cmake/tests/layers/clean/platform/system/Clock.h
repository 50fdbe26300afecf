/*
 * Supplies the empty type TClock, guarded against repeated inclusion.
 */
#pragma once

struct TClock {};
