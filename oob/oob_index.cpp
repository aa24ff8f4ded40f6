// Both sides of an order-of-battle file, listed as the editor lists them.
#include "oob/oob_index.h"

#include "oob/parser.h"
#include "platform/textfile.h"

bool ReadOobIndex(const std::string& path, scn::OobIndex& out) {
    for (int side : {1, 2}) {
        pf::TextReader in;
        if (!in.open(path))
            return false;
        if (!ListOobFrom(in, side, [&](const std::string& entry) { out.add(entry); }))
            return false;
    }
    return true;
}
