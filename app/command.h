// Command dispatch of the main window.
#pragma once

#include "platform/window.h"

int OnCommand(pf::Win window, int id, pf::Win control, int code);
// Whether `id` is in the command table.
bool IsCommand(int id);
int CommandCount();
