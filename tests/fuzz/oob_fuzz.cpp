// Arbitrary bytes as an order-of-battle file: the listing must not crash,
// and every entry must start with an OOB id made of the level counters
// alone, whose first number is the side listed or the side + 2.
#include "oob/parser.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// "n", "n.n" ... up to five signed decimal numbers; returns the first one.
bool ParseId(std::string_view id, long& first)
{
    int numbers = 0;
    std::size_t i = 0;
    while (true) {
        const std::size_t start = i;
        if (i < id.size() && id[i] == '-')
            ++i;
        const std::size_t digits = i;
        while (i < id.size() && id[i] >= '0' && id[i] <= '9')
            ++i;
        if (i == digits || i - digits > 5)
            return false;
        const long v = std::strtol(std::string(id.substr(start, i - start)).c_str(), nullptr, 10);
        if (v < -32768 || v > 32767)
            return false;
        if (numbers++ == 0)
            first = v;
        if (i == id.size())
            return numbers <= 5;
        if (id[i] != '.')
            return false;
        ++i;
    }
}

void Check(std::string_view bytes, int side)
{
    const OobListing l = ListOob(bytes, side);
    if (l.read_error)
        std::abort(); // memory holds no read errors
    for (const std::string& e : l.entries) {
        const std::size_t sp = e.find(' ');
        if (sp == std::string::npos || e.size() < 54)
            std::abort();
        long first = 0;
        if (!ParseId(std::string_view(e).substr(0, sp), first))
            std::abort();
        if (first != side && first != side + 2)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes, 1);
    Check(bytes, 2);
    return 0;
}
