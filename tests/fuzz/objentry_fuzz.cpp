// Objective entries: any text parses without fault, and the entry written
// from whatever was read reads back to the same objective.
#include "dialogs/objectives.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string in(reinterpret_cast<const char*>(data), size);
    OBJECTIVE o{};
    int fields = ParseObjEntry(in, o);
    if (fields < 0 || fields > 4)
        std::abort();
    const std::string entry = FormatObjEntry(o);
    OBJECTIVE back{};
    if (ParseObjEntry(entry, back) != 4)
        std::abort();
    if (back.x != o.x || back.y != o.y || back.value != o.value || back.side != (o.side ? 1 : 0))
        std::abort();
    return 0;
}
