// The editor's command line.
#include "app/cmdline.h"

#include "resources/version.h"

CommandLine ParseCommandLine(const std::vector<std::string>& args, bool early) {
    CommandLine cl;
    bool options = true;
    for (const std::string& a : args) {
        // Only the first "--" ends the options; a second one is taken as a file name.
        if (options && a == "--") {
            options = false;
            continue;
        }
        // Arguments count from left to right: "-x --help" gives Help in the early pass, which
        // skips "-x", but an Error in the full one.
        if (options && (a == "--help" || a == "-h")) return {CommandLine::Action::Help, {}, {}};
        if (options && a == "--version") return {CommandLine::Action::Version, {}, {}};
        // Options meant for the window system are still among the arguments here, so nothing
        // unknown may be an error yet.
        if (early) continue;
        // A lone "-" is too short to be an option and passes as a file name.
        if (options && a.size() > 1 && a[0] == '-') {
            cl.action = CommandLine::Action::Error;
            cl.error = "unknown option '" + a + "'";
            return cl;
        }
        // A non-empty `file` also marks that one was given, so an empty name is refused rather
        // than stored and overlooked.
        if (a.empty() || !cl.file.empty()) {
            cl.action = CommandLine::Action::Error;
            cl.error = a.empty() ? "an empty file name" : "one scenario file at most";
            return cl;
        }
        cl.file = a;
    }
    return cl;
}

std::string UsageText() {
    return "usage: qmedt [FILE]\n"
           "\n"
           "Quillmoor Scenerio Editor: edits the scenario files (.SCN) of the war game\n"
           "between the Union and the Reb armies.\n"
           "\n"
           "  FILE        open this scenario file once the window is up; when the editor\n"
           "              already runs, that copy shows it in a window of its own (or in\n"
           "              its untouched new one, or where it is open already)\n"
           "  --help      show this text and end\n"
           "  --version   show the version and end\n"
           "\n"
           "Settings are kept in qmx.ini in $XDG_CONFIG_HOME (else ~/.config), or in the\n"
           "file $QMX_INI names. Help, Contents in the editor shows the help document.\n";
}

// QM_VERSION has to be a string literal, as it is joined to its neighbours at compile time.
std::string VersionText() { return "qmedt (Quillmoor Scenerio Editor) " QM_VERSION "\n"; }
