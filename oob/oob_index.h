// The elements of both sides of an order-of-battle file, for the checker.
#pragma once

#include "scenario/check_rules.h"

#include <string>

// Adds every element that the listing of side 1 or side 2 of the file at
// `path` gives, those without a unit's tail as headings. False when the file
// cannot be opened or read.
bool ReadOobIndex(const std::string& path, scn::OobIndex& out);
