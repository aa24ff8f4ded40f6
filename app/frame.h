// Start-up, the main window's procedure, shutdown, the About box and the
// settings file.
#pragma once

#include "editor/state.h"
#include "platform/window.h"

#include <string>

// The program's entry: returns the exit code.
int WINMAIN(pf::Handle instance, int previous_instance);
// The start refused before any window, for `why` (no safe place for the
// single-copy lock, or another user holds it): told in a message box and
// on standard error; returns the exit code, 1.
int RefuseStart(const std::string& why);
int INITWINDOWS();
int MAINDP(pf::Win dlg, pf::Msg msg, int id, int code);
int OnCreate(pf::Win window);
void OnDestroy(pf::Win window);
void FreeSystemResources(pf::Win window);
int ABOUTDP(pf::Win dlg, pf::Msg msg, int id, int code);
void ReadIni();
void WriteIni();
// The program is asked to end from outside (SIGTERM, SIGINT, SIGHUP), when
// nobody can answer: every modal dialog ends as Cancel; then, with unsaved
// changes, the recovery file is written and kept, the settings are written
// and the program ends with 0.
void OnEndRequest(pf::Win window);

// Every process-wide record back to its start: the window model, the file
// layer's fault seams, the editor's and the frame's records.
void ResetAll();
