// Order-of-battle selection and unit creation.
#pragma once

#include "platform/window.h"

#include <cstdint>
#include <string>
#include <string_view>

int OnOobList(pf::Win window, int code); // 109
int OnSide(pf::Win window, int side);    // 110, 111
int OnAddUnit(pf::Win window);           // 120
int OnChangeOob(pf::Win window);         // 2191

// The unit entry Add Unit builds: "%-10s 00 00 %02i 00 00 00,00 00".
std::string OobUnitEntry(std::string_view id, int st);
