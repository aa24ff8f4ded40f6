// Objectives dialog.
#pragma once

#include "platform/window.h"
#include "scenario/scnfile.h"

#include <string>
#include <string_view>

int OBJDP(pf::Win dlg, pf::Msg msg, int id, int code);

// The objective entry of the dialog's list: "%2i,%2i %3i %s" from x, y, value
// and "Union" (side 0) or "Reb" (any other side).
std::string FormatObjEntry(const OBJECTIVE& o);
// Reads x, y and value as signed decimals after any blanks, then the side
// word: exactly "Union" is side 0, any other word 1. Numbers that do not
// convert are 0; returns the number of fields read (0 to 4).
int ParseObjEntry(std::string_view entry, OBJECTIVE& o);
