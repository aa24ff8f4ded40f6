// The editor: the Qt backend under the program's frame. The command line is
// read before anything starts; a file given while another copy runs is
// handed to that copy.
#include "app/editor_main.h"

#include "app/cmdline.h"
#include "app/frame.h"
#include "app/given_file.h"
#include "app/single_copy.h"
#include "map/qt/map_widget.h"
#include "platform/backend.h"
#include "os/free_memory.h"
#include "os/helpfile.h"
#include "platform/qt/outside.h"
#include "platform/qt/qt_backend.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kName = "qmedt";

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

// The running copy: the file given on its command line opens once the
// window is up, and files later copies hand over open as they come.
int RunEditor(App& editor, pf::QtBackend& backend, int listen_fd, const std::string& file,
              const std::function<void(App&)>& started) {
    AppShared& shared = editor.shared;
    auto front = [&shared] { return FrontSession(shared).hwndMain; };
    // Ends before the socket it reads from is closed.
    pf::OutsideRequests outside(&backend, listen_fd, front, OpenHandedFile, OnEndRequest);
    if (!file.empty()) pf::post_call(editor.model, [&shared, file] { OpenGivenFile(shared, file); });
    if (started) started(editor);
    return WINMAIN(editor, 0);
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

    // The application of this run: its sessions, the window model their
    // windows live in, and the lock that makes it the running copy. Given
    // a file while another copy runs, that copy opens it instead.
    App editor;
    const CopyClaim claim = ClaimSingleCopy(editor, kName, cl.file);
    if (claim.role == CopyClaim::Role::HandedOver) return 0;
    pf::QtBackend backend;
    backend.set_start_folder(start_folder);
    hexmap::InstallMapView(backend);
    pf::install_backend(editor.model, &backend);
    int result;
    if (claim.role == CopyClaim::Role::First) {
        result = RunEditor(editor, backend, claim.listen_fd, cl.file, started);
    } else {
        if (started) started(editor);
        result = claim.role == CopyClaim::Role::Refused ? RefuseStart(editor, claim.why) : WINMAIN(editor, 1);
    }
    pf::install_backend(editor.model, nullptr);
    return result;
}
