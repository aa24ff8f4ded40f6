// The application object: it owns the open sessions (one per main window)
// and what they share. A program run or a test makes one.
#pragma once

#include "editor/state.h"

struct App {
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    AppShared shared;
};

// The front session (the first one made, until windows come and go).
Session& FrontSession(AppShared& app);
// A new session without a window, put at the front, its order-of-battle
// file and folder those of the settings.
Session& AddSession(AppShared& app);
// `s` goes from the application (its window is gone).
void RemoveSession(AppShared& app, Session& s);
// `s` becomes the front session.
void BringToFront(AppShared& app, Session& s);
