// The file layer's fault seams as a test switches them: this program's
// pf::file_faults() gives what is set here.
#pragma once

#include "os/textfile.h"

namespace qmtest {

pf::FileFaults& file_faults();

} // namespace qmtest
