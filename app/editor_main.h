// The editor program under the Qt backend, for main() and for a test build
// that drives the same program with input events of its own.
#pragma once

#include <functional>

// `started` runs once the backend is installed, before the main window is
// made.
int EditorMain(int argc, char** argv, const std::function<void()>& started = {});
