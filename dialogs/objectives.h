// Objectives dialog.
#pragma once

#include "platform/window.h"
#include "scenario/entries.h" // FormatObjEntry and ParseObjEntry, the entry of the dialog's list
#include "scenario/scnfile.h"

#include <string>
#include <string_view>

int OBJDP(pf::Win dlg, pf::Msg msg, int id, int code);
