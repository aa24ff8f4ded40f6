// Every element of both sides of an order-of-battle file, side 1 first, as
// the editor lists each side: the one listing that the checker's index and
// the map's names are both made from.
#pragma once

#include "oob/parser.h"

#include <functional>
#include <string>
#include <string_view>

using OobElementFn = std::function<void(const OobElement&)>;

// Reads the file at `path` once per side, each element to fn(el). False
// when the file cannot be opened or a read fails (fn may have been called
// for the elements read before).
bool ListOobSides(const std::string& path, const OobElementFn& fn);
// The same of a file held in memory, which always reads.
void ListOobSidesOf(std::string_view bytes, const OobElementFn& fn);
