// The modal-dialog runner the editing commands use.
#pragma once

#include "platform/window.h"

// Runs dialog `tmpl` modally over `owner` with a copy of procedure instance
// `proc`; returns the value it ended with, or -1 when it cannot run.
int Dialog(pf::Win owner, int tmpl, pf::Handle proc);
