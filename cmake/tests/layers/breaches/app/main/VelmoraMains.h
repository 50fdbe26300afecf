/*
 * Supplies one empty type, with no members and no includes.
 */
#pragma once

struct TVelmoraMain {};
