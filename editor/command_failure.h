// A command that failed half way (a part of its work threw, memory ran out):
// the user is told which command could not be finished and why, and the
// editor goes on.
#pragma once

#include "platform/window.h"

#include <exception>
#include <string>

// "Could not finish NAME" and the reason `failed` gives.
std::string CommandFailedText(const std::string& name, std::exception_ptr failed);
// Tells it in a message box owned by `window`, the command named by its undo
// step's `label`, else by its menu item, else by its control. The wait
// cursor goes.
void TellCommandFailed(pf::Win window, int id, const char* label, std::exception_ptr failed);
