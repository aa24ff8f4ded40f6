// Start-up, the main window's procedure, shutdown, the modal-dialog runner,
// the About box and the settings file.
#pragma once

#include "platform/window.h"

#include <string>

// Process-wide state of the frame.
extern pf::Handle hInstance;
extern pf::Win hwndMain;
extern pf::Handle dpMain, dpAbout, dpUnitEdit, dpObj, dpVictory, dpReserve;
extern pf::FontDesc logfont;
extern pf::Handle hfont;
extern std::string qmwdir;   // settings value "dir" as read
extern std::string File_OOB; // order-of-battle file

// Dialog template numbers.
enum : int { kTmplAbout = 1, kTmplMain = 2, kTmplUnitEdit = 3, kTmplObj = 4, kTmplVictory = 5,
             kTmplReserve = 6 };

// The program's entry: returns the exit code.
int WINMAIN(pf::Handle instance, int previous_instance);
int INITWINDOWS();
int MAINDP(pf::Win dlg, pf::Msg msg, int id, int code);
int OnCreate(pf::Win window);
void OnDestroy(pf::Win window);
void FreeSystemResources(pf::Win window);
int Dialog(pf::Win owner, int tmpl, pf::Handle proc);
int ABOUTDP(pf::Win dlg, pf::Msg msg, int id, int code);
void ReadIni();
void WriteIni();

// Sets every global of the frame back to its start value (tests).
void ResetFrame();
