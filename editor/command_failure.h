// A command that failed half way (a part of its work threw, memory ran out):
// the user is told which command could not be finished and why, and the
// editor goes on.
#pragma once

#include "platform/canvas.h"
#include "platform/window.h"

#include <exception>
#include <string>

// "Could not finish NAME" and the reason `failed` gives.
std::string CommandFailedText(const std::string& name, std::exception_ptr failed);
// Tells it in a message box owned by `window`, the command named by its undo
// step's `label`, else by its menu item, else by its control. The wait
// cursor goes.
void TellCommandFailed(pf::Win window, int id, const char* label, std::exception_ptr failed);

// Runs `proc`, the procedure of one of the editor's own windows (the map,
// the checker, the change list), for one message. When it throws, the
// user is told as above (the command named by its menu item or control,
// else the window by its caption), the message counts as handled, and the
// editor goes on; a window whose opening failed is closed again.
int GuardedProc(pf::DlgProc proc, pf::Win dlg, pf::Msg msg, int id, int code);

// A canvas's work that failed outside any command (the map's answer to a
// click, a drag or a key, its new size, its drawing, its tool tip): told
// as "Could not ..." with the reason, in a message box owned by the
// canvas's window. The listener the map's canvas is given.
void TellCanvasFailed(pf::Win ctl, pf::CanvasWork work, const pf::CanvasInput* in, std::exception_ptr failed);
std::string CanvasFailedText(pf::CanvasWork work, const pf::CanvasInput* in, std::exception_ptr failed);
