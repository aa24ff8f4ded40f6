// The file layer's faults in the programs: none. Alone in its file, so that a
// test program's own definition stands in for it at link time.
#include "os/textfile.h"

namespace pf {

const FileFaults& file_faults() {
    static const FileFaults none;
    return none;
}

} // namespace pf
