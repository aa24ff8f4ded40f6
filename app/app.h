// The application object: it owns the open sessions (one per main window)
// and what they share. A program run or a test makes one.
#pragma once

#include "editor/state.h"
#include "os/instance.h"
#include "platform/window.h"

struct App {
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    pf::Model model;   // the window model the editor's windows live in
    AppShared shared;  // after the model: the sessions go while it is there
    pf::InstanceLock lock; // held while this run is the running copy (ClaimSingleCopy)
    pf::Handoff handoff;   // after the lock: the socket goes before the lock is let go
};

// The front session (the first one made, until windows come and go).
Session& FrontSession(AppShared& app);
// A new session without a window, put at the front, its order-of-battle
// file and folder those of the settings.
Session& AddSession(AppShared& app);
// `s` goes from the application (its window is gone).
void RemoveSession(AppShared& app, Session& s);
// `s` becomes the front session (every Window menu checks it).
void BringToFront(AppShared& app, Session& s);
// `s` goes behind every other session (its window is closing).
void SendToBack(AppShared& app, Session& s);
