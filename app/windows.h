// Several main windows: a new one, a scenario opened in a new one, the
// Window menu's commands, the front window following the focus, and Exit
// of them all.
#pragma once

#include "app/app.h"

#include <string>

// A new session in a main window of its own showing a new scenario, as
// File, New shows it, with the front window's folder and order-of-battle
// file; it opens 24 pixels right of and below the front window and becomes
// the front one. nullptr when the window could not be made (nothing of it
// stays).
Session* NewWindow(AppShared& app);
// NewWindow with `path` opened in it as Open opens a file (a relative path
// is taken in the front window's folder). A missing file is told ("NAME
// does not exist.") before any window is made; a file that cannot be read
// is told as Open tells it and the new window goes again. nullptr then.
Session* OpenInNewWindow(AppShared& app, const std::string& path);
// The session whose window holds the scenario file `path`; nullptr for none.
Session* SessionWithFile(AppShared& app, const std::string& path);

// `s`'s main window comes to the front: raised, its focus back in it, and
// its session the front one.
void ShowInFront(Session& s);
// The session of the window `now` is in (the focus went there) becomes the
// front one.
void FrontFollowsFocus(pf::Win now);
// A main window made while others are open stands 24 pixels right of and
// below the front one of them, on a screen.
void PlaceNewWindow(Session& s, pf::Win window);

// File, New Window.
int OnNewWindow(pf::Win window);
// File, Open in New Window: the file chosen as Open chooses it; a file some
// window holds already brings that window to the front.
int OnOpenInNewWindow(pf::Win window);
// Window, one of the windows listed: it comes to the front.
int OnWindowListCommand(pf::Win window, int id);
// File, Exit: each window with unsaved changes is asked about them, the
// front one first, each brought to the front for its question. Once every
// one has answered, those answered Yes are saved and then every window
// closes (and the program ends). A Cancel, or a save that fails or is
// cancelled, leaves every window open with what it holds, the one asked
// last at the front. 1 when the windows closed.
int ExitAll(AppShared& app);
