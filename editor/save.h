// File, Save and Save As: the document written through the safe writer,
// merged with the file it came from.
#pragma once

#include "platform/window.h"

int OnSaveFile(pf::Win window, int save_as);
