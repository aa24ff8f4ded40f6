// The editor program under the Qt backend, for main() and for a test build
// that drives the same program with input events of its own.
#pragma once

#include <functional>

struct App;

// `started` runs once the backend is installed, before the main window is
// made, with the application of the run.
int EditorMain(int argc, char** argv, const std::function<void(App&)>& started = {});
