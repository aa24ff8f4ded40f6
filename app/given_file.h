// A scenario file given from outside the editor's windows: named on the
// command line, or handed over by a later copy while this one runs.
#pragma once

#include "app/app.h"
#include "platform/window.h"

#include <string>

// Shows `file` (a relative name is taken in the folder the editor was
// started from): a file some window holds already (the same file once made
// absolute with its links resolved) brings that window to the front and
// nothing opens; else it opens in the front window when that holds an
// untouched new scenario (no file, no changes), otherwise in a new window.
// A missing file is told ("NAME does not exist.", the name as given) and
// nothing opens. 1 when a window shows the file.
int OpenGivenFile(AppShared& app, const std::string& file);
// A file a later copy handed over: OpenGivenFile in the application of
// `window` (any of its main windows). What the running copy's hand-off runs.
int OpenHandedFile(pf::Win window, const std::string& file);
