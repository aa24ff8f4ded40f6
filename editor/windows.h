// The Window menu: every main window lists the open main windows, in the
// order they were made, with the front one checked.
#pragma once

#include "platform/window.h"

#include <string>

struct AppShared;
struct Session;

// The list's ids: those of kCmdWindowFirst to kCmdWindowLast that no other
// command holds (Cut, Copy, Paste, Edit Units, the Recent Files submenu,
// Change OOB), which leaves room for 54 windows; windows beyond are open
// but not listed.
constexpr int kWindowListMax = 54;
// The id of the list's item `index` (from 0); 0 past the last.
int WindowListCommand(int index);
// The index of `id` in the list; -1 when it is none of its ids.
int WindowListIndex(int id);

// Every open main window's Window menu, made again from the sessions, and
// the captions of the windows each one owns (OwnedCaption).
void ShowWindowList(AppShared& app);
// The scenario's name as the Window menu shows it.
std::string WindowName(const Session& s);
// The caption of a window `s` owns (map, checker, change list): `caption`
// while one main window is open, "CAPTION - NAME" while several are, so
// that each tells whose it is.
std::string OwnedCaption(const Session& s, const std::string& caption);
// The session of list item `id`, nullptr when none is listed there.
Session* WindowListSession(AppShared& app, int id);
