// Settings file: arbitrary file contents and values. Writing a key must
// read back exactly as written (blanks at the ends included), leave other
// keys alone, refuse without a trace what it cannot store, and a second
// identical write must change nothing.
#include "os/ini.h"
#include "tests/support/files.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// The scratch folder goes when the fuzzer exits (it ends runs with exit()).
std::string temp_file() {
    static const qmtest::ScratchDir scratch{"qm_ini_fuzz", "/tmp"};
    return scratch.str() + "/qmx.ini";
}

void store(const std::string& path, const std::string& data) { qmtest::WriteBytes(path, data); }
std::string load(const std::string& path) { return qmtest::ReadBytes(path); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    std::string in(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char* keys[] = {"dir", "oob", "Dir", "x"};
    std::string key = keys[data[0] % 4];
    std::string other = key == "oob" ? "dir" : "oob";
    std::size_t nl = in.find('\n');
    std::string value = in.substr(0, nl);
    std::string file = nl == std::string::npos ? "" : in.substr(nl + 1);

    const std::string path = temp_file();
    store(path, file);
    const std::string other_before = pf::ini_get(path, "QMW", other, "-", 1000);
    if (!pf::ini_put(path, "qmw", key, value)) {
        if (value.find_first_of(std::string("\r\0", 2)) == std::string::npos)
            std::abort(); // a storable value was refused
        if (load(path) != file)
            std::abort(); // a refused write changed the file
        return 0;
    }
    if (pf::ini_get(path, "QMW", key, "-", 100000) != value)
        std::abort();
    if (pf::ini_get(path, "QMW", other, "-", 1000) != other_before)
        std::abort();
    const std::string once = load(path);
    if (!pf::ini_put(path, "QMW", key, value) || load(path) != once)
        std::abort();
    return 0;
}
