// Start-up to the first paint: the real editor, started on the sample order
// of battle, against a minimal Qt 6 Widgets dialog, each started afresh as a
// process and timed from the fork to the byte that its paint hook writes
// once its list has painted with entries (the process is then killed, out
// of the timing). Both programs run in turns within each benchmark, so the
// ratio of their medians is taken under the same load.
//
// The same with a scenario of 10^3, 10^5 and 10^6 units named on the command
// line, to the paint of its Units list, against `qmscn dump` of the file to
// /dev/null (which reads it as the editor does), timed to its end.
//
// Each case reports the peak resident memory of the programs it started.
//
// Arguments: offscreen, and xcb when a display is there (run the binary
// under xvfb-run -a for that).
#include "tests/support/scenario_gen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path& scratch() {
    static const fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "qm-startup-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        return fs::path(tmpl);
    }();
    return dir;
}

struct Start {
    double wall = -1; // seconds from the fork to the first painted list or the end; negative on failure
    double cpu = 0;   // seconds of processor time the process had used by its end
    double peak_mb = 0; // its peak resident memory
};

// Runs `argv` afresh; with `paint`, until its paint hook writes (then it is
// killed), else until it ends with code 0.
Start start_once(const std::vector<std::string>& argv, const char* platform, bool paint) {
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) return {};
    const std::string ini = (scratch() / "qmx.ini").string();
    const std::string lock = (scratch() / "qmedt.lock").string();
    const std::string state = (scratch() / "state").string();
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const Clock::time_point t0 = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(p[1], 3); // dup2 clears close-on-exec on the copy
        setenv("QMX_PAINT_FD", "3", 1);
        setenv("QMX_PAINT_LIST", argv.size() > 1 ? "units" : "oob", 1);
        setenv("QT_QPA_PLATFORM", platform, 1);
        setenv("QMX_INI", ini.c_str(), 1);
        setenv("QMX_LOCK", lock.c_str(), 1);
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        if (chdir(QM_EXAMPLES) != 0) _exit(120);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        if (!paint) dup2(null, 1);
        execv(args[0], args.data());
        _exit(121);
    }
    close(p[1]);
    bool done = false;
    int status = 0;
    rusage ru{};
    if (paint) {
        pollfd pf{p[0], POLLIN, 0};
        char byte = 0;
        done = poll(&pf, 1, 30000) == 1 && read(p[0], &byte, 1) == 1;
    } else {
        done = wait4(pid, &status, 0, &ru) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    close(p[0]);
    if (paint) {
        kill(pid, SIGKILL);
        wait4(pid, nullptr, 0, &ru);
    }
    const double cpu = ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    return {done ? s : -1, cpu, double(ru.ru_maxrss) / 1024.0};
}

const char* editor_path() {
    // QMX_BENCH_EDITOR names another build of the editor to time instead.
    const char* other = std::getenv("QMX_BENCH_EDITOR");
    return other && *other ? other : QMEDT_PATH;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_StartToFirstPaint(benchmark::State& state, const char* platform) {
    if (std::string(platform) == "xcb" && !std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY: run under xvfb-run -a");
        return;
    }
    const std::vector<std::string> dialog_argv{QM_MINIMAL_DIALOG}, editor_argv{editor_path()};
    // One of each, untimed: the files are in the page cache from here on.
    if (start_once(dialog_argv, platform, true).wall < 0 || start_once(editor_argv, platform, true).wall < 0) {
        state.SkipWithError("a program did not paint");
        return;
    }
    std::vector<double> editor, dialog, editor_cpu, dialog_cpu, editor_peak;
    for (auto _ : state) {
        const Start d = start_once(dialog_argv, platform, true);
        const Start e = start_once(editor_argv, platform, true);
        if (d.wall < 0 || e.wall < 0) {
            state.SkipWithError("a program did not paint");
            return;
        }
        dialog.push_back(d.wall);
        editor.push_back(e.wall);
        dialog_cpu.push_back(d.cpu);
        editor_cpu.push_back(e.cpu);
        editor_peak.push_back(e.peak_mb);
        state.SetIterationTime(e.wall);
    }
    state.counters["editor_peak_MB"] = median(editor_peak);
    // Medians; the processor times hold better than the wall times on a
    // machine that is busy with other work.
    state.counters["editor_ms"] = median(editor) * 1000;
    state.counters["dialog_ms"] = median(dialog) * 1000;
    state.counters["ratio"] = median(editor) / median(dialog);
    state.counters["editor_cpu_ms"] = median(editor_cpu) * 1000;
    state.counters["dialog_cpu_ms"] = median(dialog_cpu) * 1000;
    state.counters["cpu_ratio"] = median(editor_cpu) / median(dialog_cpu);
}

BENCHMARK_CAPTURE(BM_StartToFirstPaint, offscreen, "offscreen")->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartToFirstPaint, xcb, "xcb")->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// A scenario of n units in random order, 100 reserve groups and 2,000
// trailing lines, as the editor's Open benchmark reads.
std::string ScenarioOf(int n) {
    return qmtest::ScenarioFileOnce(scratch(), "u" + std::to_string(n) + ".scn",
                                    {.title = "Bench",
                                     .units = n,
                                     .names = qmtest::ScenarioShape::Names::Numbered,
                                     .fields = qmtest::ScenarioShape::Fields::FromIndex,
                                     .seed = 7,
                                     .groups = 100,
                                     .trailing = 2000});
}

// `qmedt FILE` to the paint of its Units list, against `qmscn dump FILE`.
void BM_OpenToFirstPaint(benchmark::State& state) {
    const std::string file = ScenarioOf(int(state.range(0)));
    const std::vector<std::string> editor_argv{editor_path(), file}, dump_argv{QMSCN_PATH, "dump", file};
    if (start_once(dump_argv, "offscreen", false).wall < 0 || start_once(editor_argv, "offscreen", true).wall < 0) {
        state.SkipWithError("a program did not paint or end");
        return;
    }
    std::vector<double> editor, dump, editor_cpu, dump_cpu, editor_peak, dump_peak;
    for (auto _ : state) {
        const Start d = start_once(dump_argv, "offscreen", false);
        const Start e = start_once(editor_argv, "offscreen", true);
        if (d.wall < 0 || e.wall < 0) {
            state.SkipWithError("a program did not paint or end");
            return;
        }
        dump.push_back(d.wall);
        editor.push_back(e.wall);
        dump_cpu.push_back(d.cpu);
        editor_cpu.push_back(e.cpu);
        dump_peak.push_back(d.peak_mb);
        editor_peak.push_back(e.peak_mb);
        state.SetIterationTime(e.wall);
    }
    state.counters["editor_ms"] = median(editor) * 1000;
    state.counters["dump_ms"] = median(dump) * 1000;
    state.counters["ratio"] = median(editor) / median(dump);
    state.counters["editor_cpu_ms"] = median(editor_cpu) * 1000;
    state.counters["dump_cpu_ms"] = median(dump_cpu) * 1000;
    state.counters["editor_peak_MB"] = median(editor_peak);
    state.counters["dump_peak_MB"] = median(dump_peak);
    state.counters["units"] = double(state.range(0));
}
BENCHMARK(BM_OpenToFirstPaint)->Arg(1000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenToFirstPaint)->Arg(100000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenToFirstPaint)->Arg(1000000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(scratch(), ec);
    return 0;
}
