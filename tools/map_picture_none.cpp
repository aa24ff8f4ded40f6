// qmscn built without Qt: SVG only.
#include "tools/map_picture.h"

bool MapPicturesBuilt() { return false; }

bool WriteMapPicture(const hexmap::Scene&, bool, double, const std::string&, std::string& error) {
    error = "this qmscn was built without Qt: it writes SVG only";
    return false;
}
