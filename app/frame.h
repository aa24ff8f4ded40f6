// Start-up, the main window's procedure, shutdown, the About box and the
// settings file.
#pragma once

#include "app/app.h"
#include "editor/state.h"
#include "platform/window.h"

#include <string>

// The program's entry: returns the exit code.
int WINMAIN(App& app, int previous_instance);
// The start refused before any window, for `why` (no safe place for the
// single-copy lock, or another user holds it): told in a message box and
// on standard error; returns the exit code, 1.
int RefuseStart(App& app, const std::string& why);
// The main window of the front session. 1 when it was made.
int INITWINDOWS(App& app);
// A main window of `s` from template 2 with procedure `proc`: its lists show
// the session's document, and its commands and typing are steps of the
// session's history. 0 when it could not be made.
pf::Win MakeMainWindow(Session& s, pf::DlgProc proc);
int MAINDP(pf::Win dlg, pf::Msg msg, int id, int code);
int OnCreate(pf::Win window);
void OnDestroy(pf::Win window);
void FreeSystemResources(pf::Win window);
int ABOUTDP(pf::Win dlg, pf::Msg msg, int id, int code);
void ReadIni(AppShared& app);
void WriteIni(AppShared& app);
// The program is asked to end from outside (SIGTERM, SIGINT, SIGHUP), when
// nobody can answer: every modal dialog ends as Cancel; then, with unsaved
// changes, the recovery file is written and kept, the settings are written
// and the program ends with 0.
void OnEndRequest(pf::Win window);
