// Windows-1252 <-> UTF-8 on arbitrary bytes: bytes always round-trip, and
// UTF-8 that converts without refusal converts back to the same text.
#include "os/cp1252.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string in(reinterpret_cast<const char*>(data), size);
    std::string back;
    if (!pf::utf8_to_cp1252(pf::cp1252_to_utf8(in), back) || back != in)
        std::abort();
    std::string bytes;
    bool ok = pf::utf8_to_cp1252(in, bytes);
    if (bytes.size() > in.size())
        std::abort();
    if (ok && pf::cp1252_to_utf8(bytes) != in)
        std::abort();
    if (!ok && bytes.find('?') == std::string::npos)
        std::abort();
    return 0;
}
