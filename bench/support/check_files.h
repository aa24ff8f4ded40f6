// The files of the checker's benchmarks, made once in $QM_BENCH_DIR
// (default /tmp): an army of 10^5 elements and scenarios whose units are
// mostly not in it, so that 10^6 units give about 1.1 x 10^6 findings.
#pragma once

#include "bench/support/bench_dir.h"
#include "tests/support/files.h"
#include "tests/support/scenario_gen.h"

#include <fstream>
#include <string>

namespace qmbench {

inline qmtest::ScratchDir& CheckScratch() {
    static qmtest::ScratchDir d{"qmcheckbench", BenchBase()};
    return d;
}

// Two sides of 50 divisions of 1,000 regiments (strength 5): 10^5 elements.
inline const std::string& CheckOobFile() {
    static const std::string path = [] {
        std::string p = CheckScratch().str() + "/army.oob";
        std::ofstream s(p, std::ios::binary);
        s << "Benchmark army\r\n";
        for (const char* side : {"Union Army\r\n", "Confederate Army\r\n"}) {
            s << side << "Begin\r\n";
            for (int a = 1; a <= 50; ++a) {
                s << " B Division " << a << "\r\n Begin\r\n";
                for (int b = 1; b <= 1000; ++b) s << "  U 5 1 1 1 1 1 Regiment " << b << "\r\n";
                s << " End\r\n";
            }
            s << "End\r\n";
        }
        return p;
    }();
    return path;
}

// `units` unit lines in random order, a tenth of them elements of the army
// (the rest in no side of it), and a group of two members for every tenth,
// members of a side the army does not have.
inline std::string CheckScenarioFile(int units) {
    return qmtest::ScenarioFileOnce(CheckScratch().path(), "s" + std::to_string(units) + ".scn",
                                    {.units = units,
                                     .fields = qmtest::ScenarioShape::Fields::OnMap,
                                     .groups = units / 10,
                                     .member_side = 4,
                                     .tail = "7 5 15 100 0\r\n0\r\n0\r\n"});
}

} // namespace qmbench
