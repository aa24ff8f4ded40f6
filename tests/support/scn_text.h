// The header lines of a small scenario, LF-ended, for tests that write the
// lists after it: title Quillmoor, 1 July 1863 at 8:00, eight turns.
#pragma once

#include <string>

namespace qmtest {

inline const std::string kScnHeader = "1\nQuillmoor\n1863 7 1 8 0 0 0 1 8\n10 20 30\n10 20 30\n"
                                      "200 300 400 500\n0 0 0\n0 0\n0 0 0 0 0 0\n";

} // namespace qmtest
