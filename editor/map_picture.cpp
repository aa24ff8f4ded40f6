#include "editor/map_picture.h"

#include "editor/state.h"
#include "platform/backend.h"

#include <filesystem>

namespace {

std::string DirOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

void Tell(pf::Win owner, const std::string& text) {
    pf::message_box(owner, text, "Quillmoor", pf::Icon::Information, pf::Buttons::Ok);
}

// Reads the ".map" file of `scenario` into the editor's record.
void Load(Session& s, pf::Win owner, const std::string& scenario) {
    s.picture = {};
    s.picture_of = scenario;
    if (scenario.empty()) return;
    const hexmap::PictureFileRead r = hexmap::ReadPictureFile(hexmap::PictureFilePath(scenario));
    if (r.state == hexmap::PictureFileRead::refused) {
        Tell(owner, "The map's picture file is not read\n" + r.why);
        return;
    }
    s.picture = r.map;
    if (!s.picture.picture.empty()) s.picture.picture = hexmap::PictureAbsolute(DirOf(scenario), s.picture.picture);
}

} // namespace

const hexmap::MapPicture& ScenarioPicture(Session& s, pf::Win owner) {
    // A picture chosen for a scenario not yet saved is held for "".
    if (!s.picture_of || *s.picture_of != s.szScnFile) Load(s, owner, s.szScnFile);
    return s.picture;
}

void SetScenarioPicture(Session& s, const hexmap::MapPicture& m) {
    s.picture = m;
    s.picture_of = s.szScnFile;
}

void MapPictureSaved(Session& s, pf::Win owner, const std::string& old, const std::string& target) {
    if (!s.picture_of || *s.picture_of != old) Load(s, owner, old);
    s.picture_of = target;
    if (s.picture.empty()) return;
    hexmap::MapPicture m = s.picture;
    if (!m.picture.empty()) m.picture = hexmap::PictureRelative(DirOf(target), m.picture);
    std::string error;
    if (!hexmap::WritePictureFile(hexmap::PictureFilePath(target), m, error))
        Tell(owner, "Could not save the map's picture file\n" + error);
}
