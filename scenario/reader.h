// The scenario file reader and the list filler shared with the order of battle.
#pragma once

#include "platform/textfile.h"
#include "platform/window.h"

#include <string>

extern std::string lastfileline; // line read by one stage, handed to the next

int ReadScnFile(pf::Win window);
// Fills list `id` (107, 108 from `file`; 109 from File_OOB for `side`).
int LoadListBox(pf::Win window, pf::Win list, int id, int side, pf::TextReader* file);
