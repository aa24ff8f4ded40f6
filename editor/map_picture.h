// The map's picture of the open scenario, as its ".map" file keeps it: read
// when the map first needs it, held with the document (in its text kept
// beside the file, the picture's path absolute) so that each change of it is
// a step of the undo history, and written beside the scenario by Save
// (copied to the new name by Save As). The scenario file itself never holds it.
#pragma once

#include "map/picture_file.h"
#include "platform/window.h"

#include <string>

struct Session;

// The picture of the scenario now open, its path absolute; read from the
// scenario's ".map" file the first time, and a file that cannot be read is
// told once (in a message box owned by `owner`).
hexmap::MapPicture ScenarioPicture(Session& s, pf::Win owner);
// A change of the picture or its fit: one change of the document (the caller
// makes it a step of the history).
void SetScenarioPicture(Session& s, const hexmap::MapPicture& m);
// After Save wrote the scenario that was `old` (empty for a new one) to
// `target`: writes target's ".map" file when there is a picture; a failure is told.
void MapPictureSaved(Session& s, pf::Win owner, const std::string& old, const std::string& target);
