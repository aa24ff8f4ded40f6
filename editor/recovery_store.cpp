/*
 * Keeps the recovery runs on disk, where a run is a set of files in one folder sharing a name:
 * .scn, .info, .map and .lock. NewRunName claims a name by creating its lock file, and a held lock
 * means that the run is alive. EndedRuns gathers the runs that left a .scn and whose lock nobody
 * holds, with what their .info tells. The "took" names in an .info tie a run to the earlier ones
 * it restored, so that they are offered and removed together. Nothing is kept in memory between
 * calls: the folder is the only record.
 */
#include "editor/recovery_store.h"

#include "os/filelock.h"
#include "os/textfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Paths may hold any byte: backslash and line ends are escaped.
std::string escape(const std::string& s) {
    // The info file is read line by line, so a raw line end in a path would cut its value short.
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// Works in one pass from the left, so an escaped backslash followed by an n comes back as those
// two characters and not as a line end. A lone backslash at the end stays; before an unknown
// letter it is dropped.
std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char n = s[++i];
        out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    }
    return out;
}

// Never made or used through another user's link in a shared folder.
bool make_folder(const std::string& folder) {
    if (!pf::foreign_link(folder).empty()) return false;
    std::error_code ec;
    fs::create_directories(folder, ec);
    ::chmod(folder.c_str(), 0700);
    // The result rests on what is there now, not on the error of the creation, so a folder that
    // already existed counts as success.
    return fs::is_directory(folder, ec);
}

// `ok` tells whether the file could be opened; an empty file gives true and an empty text.
std::string read_all(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = bool(in);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool exists(const std::string& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// A file that cannot be examined gives 0 and so counts as the oldest in the sort of EndedRuns.
std::time_t mtime(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? st.st_mtime : 0;
}

} // namespace

std::string RecoveryFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is passed over in favour of HOME; with HOME unset or empty too,
    // the folder lies under the current directory.
    if (state && state[0] == '/') return std::string(state) + "/qmedt";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/state/qmedt";
}

std::string InfoText(const RecoveryInfo& info) {
    std::string out = "[qmedt recovery]\npath=" + escape(info.path) + "\nbegan=" +
                      std::to_string(static_cast<long long>(info.began)) + "\n";
    for (const std::string& t : info.took) out += "took=" + escape(t) + "\n";
    return out;
}

// Reads back what InfoText writes. `info` is emptied first, so nothing old survives a false
// result. Lines without "=" and unknown keys are skipped.
bool ParseInfo(const std::string& text, RecoveryInfo& info) {
    info = RecoveryInfo{};
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line != "[qmedt recovery]") return false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only the first "=" splits the line, so a path may hold others.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = unescape(line.substr(eq + 1));
        // The "took" names are later joined to the folder and their files deleted, so a name with
        // a slash, which could lead elsewhere, is not taken.
        if (key == "path") info.path = value;
        else if (key == "began") info.began = static_cast<std::time_t>(std::strtoll(value.c_str(), nullptr, 10));
        else if (key == "took" && value.rfind("run-", 0) == 0 && value.find('/') == std::string::npos)
            info.took.push_back(value); // only names of our own runs, in this folder
    }
    return true;
}

// `fd` tells whether the run got its lock: it is -1 when the folder could not be made or no number
// up to 999 was free, and the name returned then is not claimed.
std::string NewRunName(const std::string& folder, std::time_t now, int& fd) {
    fd = -1;
    char stamp[32];
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = std::string("run-") + stamp + "-" + std::to_string(::getpid());
    if (!make_folder(folder)) return base;
    // Two windows of one process started in the same second share the base name; the second one
    // gets "-2" at its end.
    for (int n = 1; n < 1000; ++n) {
        const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        // A name whose files are there belonged to an earlier run.
        if (exists(folder + "/" + name + ".scn") || exists(folder + "/" + name + ".info")) continue;
        fd = pf::create_locked_file(folder + "/" + name + ".lock");
        if (fd >= 0) return name;
    }
    return base;
}

std::vector<RecoveryRun> EndedRuns(const std::string& folder, const std::string& own) {
    std::vector<RecoveryRun> runs;
    if (!pf::foreign_link(folder).empty()) return runs;
    std::error_code ec;
    // With `ec` given, a folder that does not exist yields no entries instead of throwing, and the
    // list is empty.
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        const fs::path p = e.path();
        const std::string name = p.stem().string();
        if (name == own || pf::file_is_locked(folder + "/" + name + ".lock")) continue;
        const std::string ext = p.extension().string();
        if (ext == ".lock") {
            if (!exists(folder + "/" + name + ".scn")) RemoveRunFiles(folder, name, true); // nothing to recover
            continue;
        }
        if (ext != ".scn") continue;
        RecoveryRun r;
        r.name = name;
        r.folder = folder;
        bool ok = false;
        const std::string text = read_all(r.info_file(), ok);
        r.info_read = ok && ParseInfo(text, r.info);
        // A run without a readable info file is still listed, with an empty path and the time of
        // its .scn as the start of its editing.
        if (!r.info_read) r.info.began = mtime(r.scn());
        runs.push_back(std::move(r));
    }
    // A run another one took over is part of that one.
    std::vector<std::string> taken;
    // If run B restored run A and then ended abruptly, both may still have files; B names A, so
    // only B is offered. The names are copied because erase_if moves the runs about while they are
    // being compared.
    for (const RecoveryRun& r : runs) taken.insert(taken.end(), r.info.took.begin(), r.info.took.end());
    std::erase_if(runs, [&](const RecoveryRun& r) {
        return std::find(taken.begin(), taken.end(), r.name) != taken.end();
    });
    // Newest first; runs that began in the same second are ordered by when their .scn was last
    // written.
    std::sort(runs.begin(), runs.end(), [](const RecoveryRun& a, const RecoveryRun& b) {
        if (a.info.began != b.info.began) return a.info.began > b.info.began;
        return mtime(a.scn()) > mtime(b.scn());
    });
    return runs;
}

// False when the run left no .map.
bool ReadRunMap(const RecoveryRun& run, std::string& text) {
    std::error_code ec;
    if (!fs::is_regular_file(run.map(), ec)) return false;
    bool ok = false;
    text = read_all(run.map(), ok);
    return ok;
}

// Errors are ignored, since a run need not have every file. Without `with_lock` the lock file
// stays, so a caller still holding the lock can clear the rest first and remove the lock file
// after releasing it.
void RemoveRunFiles(const std::string& folder, const std::string& name, bool with_lock) {
    std::error_code ec;
    fs::remove(folder + "/" + name + ".scn", ec);
    fs::remove(folder + "/" + name + ".info", ec);
    fs::remove(folder + "/" + name + ".map", ec);
    if (with_lock) fs::remove(folder + "/" + name + ".lock", ec);
}

void RemoveRun(const std::string& folder, const RecoveryRun& run) {
    // The taken runs go first: while this run's info file is there they stay hidden behind it, and
    // removing it earlier could bring them up as offers of their own. One whose lock is held is
    // left alone.
    for (const std::string& t : run.info.took)
        if (!pf::file_is_locked(folder + "/" + t + ".lock")) RemoveRunFiles(folder, t, true);
    RemoveRunFiles(folder, run.name, true);
}
