// The scenario file writer: merges with the previous file.
#pragma once

#include "platform/window.h"

int OnSaveFile(pf::Win window, int save_as);
