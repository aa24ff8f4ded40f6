// Start-up to the first paint: the real editor, started on the sample order
// of battle, against a minimal Qt 6 Widgets dialog, each started afresh as a
// process and timed from the fork to the byte that its paint hook writes
// once its list has painted with entries (the process is then killed, out
// of the timing). Both programs run in turns within each benchmark, so the
// ratio of their medians is taken under the same load.
//
// Arguments: offscreen, and xcb when a display is there (run the binary
// under xvfb-run -a for that).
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
    double wall = -1; // seconds from the fork to the first painted list; negative on failure
    double cpu = 0;   // seconds of processor time the process had used by its end
};

Start start_once(const char* program, const char* platform) {
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) return {};
    const std::string ini = (scratch() / "qmx.ini").string();
    const std::string lock = (scratch() / "qmedt.lock").string();
    const Clock::time_point t0 = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(p[1], 3); // dup2 clears close-on-exec on the copy
        setenv("QMX_PAINT_FD", "3", 1);
        setenv("QT_QPA_PLATFORM", platform, 1);
        setenv("QMX_INI", ini.c_str(), 1);
        setenv("QMX_LOCK", lock.c_str(), 1);
        if (chdir(QM_EXAMPLES) != 0) _exit(120);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(121);
    }
    close(p[1]);
    pollfd pf{p[0], POLLIN, 0};
    char byte = 0;
    const bool painted = poll(&pf, 1, 30000) == 1 && read(p[0], &byte, 1) == 1;
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    close(p[0]);
    kill(pid, SIGKILL);
    rusage ru{};
    wait4(pid, nullptr, 0, &ru);
    const double cpu = ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    return {painted ? s : -1, cpu};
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
    // QMX_BENCH_EDITOR names another build of the editor to time instead.
    const char* other = std::getenv("QMX_BENCH_EDITOR");
    const char* const editor_path = other && *other ? other : QMEDT_PATH;
    // One of each, untimed: the files are in the page cache from here on.
    if (start_once(QM_MINIMAL_DIALOG, platform).wall < 0 || start_once(editor_path, platform).wall < 0) {
        state.SkipWithError("a program did not paint");
        return;
    }
    std::vector<double> editor, dialog, editor_cpu, dialog_cpu;
    for (auto _ : state) {
        const Start d = start_once(QM_MINIMAL_DIALOG, platform);
        const Start e = start_once(editor_path, platform);
        if (d.wall < 0 || e.wall < 0) {
            state.SkipWithError("a program did not paint");
            return;
        }
        dialog.push_back(d.wall);
        editor.push_back(e.wall);
        dialog_cpu.push_back(d.cpu);
        editor_cpu.push_back(e.cpu);
        state.SetIterationTime(e.wall);
    }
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

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(scratch(), ec);
    return 0;
}
