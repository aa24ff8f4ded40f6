// The editor's scenario reader: File, Open's reading of szScnFile into the
// document, and the list filler shared with the order of battle.
#pragma once

#include "os/textfile.h"
#include "platform/progress.h"
#include "platform/window.h"

#include <string>

// Reads szScnFile into the document; 1 when it could be opened and read.
int ReadScnFile(pf::Win window);
// Reads `path` into the document, asking about a file that does not look
// like a scenario, and telling why one could not be read (a missing one in
// silence when `quiet_missing`). Once read, the file state becomes `path`
// in `dir`, merged with at Save, in one change. 1 when read. With
// `progress`, the reading is its work, in steps, and stops when the user
// cancels: then the document is as it was and the result is 0, with nothing
// told.
int ReadScnFile(pf::Win window, const std::string& path, const std::string& dir, bool quiet_missing,
                pf::Progress* progress = nullptr);
// Fills the Order of Battle list (id 109) from File_OOB for `side`; `file`
// is not read (callers pass none). Another list is only cleared.
int LoadListBox(pf::Win window, pf::Win list, int id, int side, pf::TextReader* file);
