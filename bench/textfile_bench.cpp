// The file layer: lines read from a scenario-sized file (CR LF ends, the
// reader's limit of 100), and lines written through the safe writer, which
// adds a CR before each LF. Files live in $QM_BENCH_DIR (default /tmp);
// the reads come from the page cache, and the writes stop short of the
// sync so that what is measured is the writer's own work.
#include "os/textfile.h"
#include "tests/support/files.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

const std::string& BenchDir() {
    static const char* base = std::getenv("QM_BENCH_DIR");
    static qmtest::ScratchDir scratch{"qmbench-text", base ? base : "/tmp"};
    static const std::string dir = scratch.str();
    return dir;
}

// n unit lines of a scenario, as a file holds them.
std::string UnitLines(int n) {
    std::mt19937 rng(7);
    std::string t;
    t.reserve(static_cast<std::size_t>(n) * 40);
    for (int i = 0; i < n; ++i)
        t += "1 " + std::to_string(1 + i % 2) + "." + std::to_string(1 + rng() % 50) + "." +
             std::to_string(1 + i / 100) + " 1 2 5 3 4 " + std::to_string(rng() % 64) + " " +
             std::to_string(rng() % 99) + " " + std::to_string(rng() % 99) + "\r\n";
    return t;
}

const std::string& UnitFile(int n) {
    static std::string path;
    static int made = -1;
    if (made != n) {
        path = BenchDir() + "/units" + std::to_string(n) + ".scn";
        qmtest::WriteBytes(path, UnitLines(n));
        made = n;
    }
    return path;
}

void BM_ReadLinesFromFile(benchmark::State& state) {
    const std::string& path = UnitFile(static_cast<int>(state.range(0)));
    std::size_t lines = 0, bytes = 0;
    for (auto _ : state) {
        pf::TextReader in;
        if (!in.open(path))
            return state.SkipWithError("cannot open the file");
        std::string line;
        lines = bytes = 0;
        while (in.read_line(line, 100)) {
            ++lines;
            bytes += line.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(static_cast<long>(state.iterations() * bytes));
    state.SetComplexityN(state.range(0));
}

// What Save adds before it merges: the old file looked at again, its
// facts and the hash of every byte that Open read.
void BM_CheckStamp(benchmark::State& state) {
    const std::string& path = UnitFile(static_cast<int>(state.range(0)));
    pf::TextReader in;
    if (!in.open(path))
        return state.SkipWithError("cannot open the file");
    std::string line;
    while (in.read_line(line, 100)) {
    }
    const pf::FileStamp stamp = in.stamp();
    for (auto _ : state)
        if (pf::CheckStamp(path, stamp) != pf::StampCheck::Same)
            return state.SkipWithError("the file looks changed");
    state.SetBytesProcessed(static_cast<long>(state.iterations() * stamp.hashed));
}

void BM_ReadLinesFromMemory(benchmark::State& state) {
    const std::string text = UnitLines(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        pf::TextReader in;
        in.open_memory(text);
        std::string line;
        bytes = 0;
        while (in.read_line(line, 100)) bytes += line.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<long>(state.iterations() * text.size()));
}

// Every line written as the scenario writer hands them over, one call per
// line with its LF; the temporary file is dropped instead of committed.
void BM_WriteLinesCrLf(benchmark::State& state) {
    std::vector<std::string> lines;
    std::string text = UnitLines(static_cast<int>(state.range(0)));
    std::size_t from = 0;
    for (std::size_t lf; (lf = text.find("\r\n", from)) != std::string::npos; from = lf + 2)
        lines.push_back(text.substr(from, lf - from) + "\n");
    const std::string target = BenchDir() + "/written.scn";
    for (auto _ : state) {
        pf::SafeWriter out;
        if (!out.open(target))
            return state.SkipWithError("cannot write in the folder");
        for (const std::string& l : lines)
            if (!out.write(l))
                return state.SkipWithError(out.error().c_str());
        out.abort();
    }
    state.SetBytesProcessed(static_cast<long>(state.iterations() * text.size()));
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ReadLinesFromFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_CheckStamp)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLinesFromMemory)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLinesCrLf)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
