// Reserves dialog and the reserve group commands.
#pragma once

#include "platform/window.h"

#include <cstdint>

// Declares the reserves dialog's procedure, three helpers that work on one index of a window, and
// the handlers of the list and its add and delete commands.
int RESERVEDP(pf::Win dlg, pf::Msg msg, int id, int code);
int GetRsvHdr(pf::Win window, int index);
void UpdRsvHdr(pf::Win window, int index, std::int16_t delta);
void DelRsvHdr(pf::Win window, int index);
int OnReservesList(pf::Win window, int code); // 108
int OnAddRsv(pf::Win window);                 // 122
int OnDelRsv(pf::Win window);                 // 123
int OnAddRsvUnit(pf::Win window);             // 124
int OnDelRsvUnit(pf::Win window);             // 125
