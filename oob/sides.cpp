// Both sides of an order-of-battle file, one listing after the other.
#include "oob/sides.h"

#include "os/textfile.h"

bool ListOobSides(const std::string& path, const OobElementFn& fn) {
    for (int side : {1, 2}) {
        pf::TextReader in;
        if (!in.open(path) || !ListOobElementsFrom(in, side, fn))
            return false;
    }
    return true;
}

void ListOobSidesOf(std::string_view bytes, const OobElementFn& fn) {
    for (int side : {1, 2}) {
        pf::TextReader in;
        in.open_memory(bytes);
        ListOobElementsFrom(in, side, fn);
    }
}
