// The editor's scenario reader: File, Open's reading of szScnFile into the
// document, and the list filler shared with the order of battle.
#pragma once

#include "os/textfile.h"
#include "platform/window.h"

// Reads szScnFile into the document; 1 when it could be opened and read.
int ReadScnFile(pf::Win window);
// Fills list `id` (107, 108 from `file`; 109 from File_OOB for `side`).
int LoadListBox(pf::Win window, pf::Win list, int id, int side, pf::TextReader* file);
