// The rules for a file given from outside: one window per file, the
// untouched front window used before a new one is made.
#include "app/given_file.h"

#include "app/windows.h"
#include "editor/command_failure.h"
#include "editor/files.h"
#include "editor/undo.h"
#include "os/textfile.h"
#include "platform/backend.h"

#include <filesystem>
#include <system_error>

namespace {

// The path made absolute, its links resolved; as absolute as it gets when
// it cannot be resolved.
std::string RealPath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(pf::full_path(path), ec);
    return ec ? pf::full_path(path) : real.string();
}

bool HasWindow(const Session& s) { return s.hwndMain && pf::is_window(s.hwndMain); }

Session* Holding(AppShared& app, const std::string& real) {
    for (const auto& s : app.sessions)
        if (HasWindow(*s) && !s->szScnFile.empty() && RealPath(s->szScnFile) == real) return s.get();
    return nullptr;
}

Session* FrontWindow(AppShared& app) {
    for (const auto& s : app.sessions)
        if (HasWindow(*s)) return s.get();
    return nullptr;
}

// A new scenario nobody has changed: opening a file there loses nothing.
bool Untouched(const Session& s) { return s.szScnFile.empty() && !DocumentModified(s); }

// The rules themselves; what they run may throw.
int ShowGivenFile(AppShared& app, Session* front, const std::string& file) {
    const std::string full = pf::full_path(file);
    if (!pf::file_exists(full)) {
        pf::message_box(front->hwndMain, file + " does not exist.", "Quillmoor", pf::Icon::Information);
        return 0;
    }
    if (Session* holder = Holding(app, RealPath(full))) {
        ShowInFront(*holder);
        return 1;
    }
    if (Untouched(*front)) return OnOpenFile(front->hwndMain, full.c_str());
    return OpenInNewWindow(app, full) ? 1 : 0;
}

} // namespace

// Run from the loop, outside any command: a failure of the reading (a part
// of it that throws) is told as Open's, and the editor goes on.
int OpenGivenFile(AppShared& app, const std::string& file) {
    Session* front = FrontWindow(app);
    if (!front) return 0;
    const pf::Win told = front->hwndMain;
    try {
        return ShowGivenFile(app, front, file);
    } catch (...) {
        if (pf::is_window(told)) TellCommandFailed(told, kCmdOpen, "Open", std::current_exception());
    }
    return 0;
}

int OpenHandedFile(pf::Win window, const std::string& file) {
    Session* s = FindSession(window);
    return s ? OpenGivenFile(s->app, file) : 0;
}
