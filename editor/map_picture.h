// The map's picture of the open scenario, as its ".map" file keeps it: read
// when the map first needs it, held in memory for a scenario not yet saved,
// and written beside the scenario by Save (copied to the new name by Save
// As). The scenario file itself never holds it.
#pragma once

#include "map/picture_file.h"
#include "platform/window.h"

#include <string>

struct Session;

// The picture of the scenario now open, its path absolute; read from the
// scenario's ".map" file the first time, and a file that cannot be read is
// told once (in a message box owned by `owner`).
const hexmap::MapPicture& ScenarioPicture(Session& s, pf::Win owner);
void SetScenarioPicture(Session& s, const hexmap::MapPicture& m);
// After Save wrote the scenario that was `old` (empty for a new one) to
// `target`: writes target's ".map" file when there is a picture; a failure is told.
void MapPictureSaved(Session& s, pf::Win owner, const std::string& old, const std::string& target);
