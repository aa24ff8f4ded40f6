// The editor's command line: qmedt [--help | --version | FILE].
#pragma once

#include <string>
#include <vector>

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::string file;  // the scenario to open once the window is up; empty for none
    std::string error; // what was wrong, for Error
};

// With `early` only --help and --version are looked for: they are answered
// before the window system starts and takes its own options out. Otherwise
// every argument counts: at most one FILE, no other option.
CommandLine ParseCommandLine(const std::vector<std::string>& args, bool early);
std::string UsageText();
std::string VersionText();
