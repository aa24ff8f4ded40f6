// The editor: the Qt backend under the program's frame. The command line is
// read before anything starts; a file given while another copy runs is
// handed to that copy.
#include "app/editor_main.h"

#include "app/cmdline.h"
#include "editor/files.h"
#include "app/frame.h"
#include "map/qt/map_widget.h"
#include "platform/backend.h"
#include "os/free_memory.h"
#include "os/helpfile.h"
#include "os/instance.h"
#include "platform/qt/outside.h"
#include "platform/qt/qt_backend.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kName = "qmedt";
constexpr int kHandOffMs = 5000; // how long a copy that is still starting may take to listen

std::vector<std::string> arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

// --help and --version; -1 when neither was asked for.
int answer_early(const std::vector<std::string>& args, const std::string& start_folder) {
    const CommandLine cl = ParseCommandLine(args, true);
    if (cl.action == CommandLine::Action::Version) {
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    }
    if (cl.action != CommandLine::Action::Help) return -1;
    std::fputs(UsageText().c_str(), stdout);
    const pf::HelpLookup help = pf::find_help("QMEDT.HLP", pf::help_places(start_folder));
    std::printf("\nHelp document: %s\n", help.path.empty() ? "not found" : help.path.c_str());
    return 0;
}

} // namespace

int EditorMain(int argc, char** argv, const std::function<void(App&)>& started) {
    pf::share_one_heap();
    const std::string start_folder = pf::current_folder(); // before anything changes it
    if (int answered = answer_early(arguments(argc, argv), start_folder); answered >= 0) return answered;
    pf::catch_end_signals();

    QApplication app(argc, argv); // takes the window system's own options out
    QApplication::setApplicationName(QStringLiteral("qmedt"));
    const CommandLine cl = ParseCommandLine(arguments(argc, argv), false);
    if (cl.action == CommandLine::Action::Error) {
        std::fprintf(stderr, "qmedt: %s\nTry 'qmedt --help'.\n", cl.error.c_str());
        return 2;
    }

    // Another running copy holds the lock: that is the previous instance.
    // Given a file, it opens it instead of this one.
    pf::InstanceLock lock;
    pf::LockRefusal refusal;
    bool first = lock.acquire(kName, &refusal);
    if (!first && refusal.kind == pf::LockRefusal::Kind::Running && !cl.file.empty()) {
        if (pf::hand_to_running_copy(kName, cl.file, kHandOffMs)) return 0;
        first = lock.acquire(kName, &refusal); // it may have ended meanwhile
    }

    // The application of this run: its sessions and the window model their
    // windows live in.
    App editor;
    pf::QtBackend backend;
    backend.set_start_folder(start_folder);
    hexmap::InstallMapView(backend);
    pf::install_backend(editor.model, &backend);
    if (!first && refusal.kind != pf::LockRefusal::Kind::Running) {
        if (started) started(editor);
        const int refused = RefuseStart(editor, refusal.text);
        pf::install_backend(editor.model, nullptr);
        return refused;
    }
    pf::Handoff handoff;
    const int listen_fd = first ? handoff.listen(kName) : -1;
    int result = 0;
    {
        AppShared& shared = editor.shared;
        auto front = [&shared] { return FrontSession(shared).hwndMain; };
        // Ends before the socket it reads from is closed.
        pf::OutsideRequests outside(&backend, listen_fd, front, OpenGivenFile, OnEndRequest);
        if (first && !cl.file.empty()) {
            const std::string file = cl.file;
            pf::post_call(editor.model, [file, front] { OpenGivenFile(front(), file); }); // once the window is up
        }
        if (started) started(editor);
        result = WINMAIN(editor, first ? 0 : 1);
    }
    pf::install_backend(editor.model, nullptr);
    handoff.stop();
    lock.release();
    return result;
}
