// Both sides of an order-of-battle file, listed as the editor lists them.
#include "oob/oob_index.h"

#include "oob/sides.h"

bool ReadOobIndex(const std::string& path, scn::OobIndex& out) {
    return ListOobSides(path, [&](const OobElement& el) { out.add(el.entry, !el.unit_tail); });
}
