// Objectives dialog.
#pragma once

#include "platform/window.h"
#include "scenario/entries.h" // FormatObjEntry, the entry of the dialog's list
#include "scenario/scnfile.h"

#include <string>
#include <string_view>

int OBJDP(pf::Win dlg, pf::Msg msg, int id, int code);

// Reads x, y and value as signed decimals after any blanks, then the side
// word: exactly "Union" is side 0, any other word 1. Numbers that do not
// convert are 0; returns the number of fields read (0 to 4).
int ParseObjEntry(std::string_view entry, OBJECTIVE& o);
