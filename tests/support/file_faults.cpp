#include "tests/support/file_faults.h"

namespace qmtest {

pf::FileFaults& file_faults() {
    static pf::FileFaults faults;
    return faults;
}

} // namespace qmtest

// Stands in for the programs' definition (os/file_faults.cpp), which has none.
const pf::FileFaults& pf::file_faults() { return qmtest::file_faults(); }
