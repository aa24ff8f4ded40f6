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
void Load(pf::Win owner, const std::string& scenario) {
    editor.picture = {};
    editor.picture_of = scenario;
    if (scenario.empty()) return;
    const hexmap::PictureFileRead r = hexmap::ReadPictureFile(hexmap::PictureFilePath(scenario));
    if (r.state == hexmap::PictureFileRead::refused) {
        Tell(owner, "The map's picture file is not read\n" + r.why);
        return;
    }
    editor.picture = r.map;
    if (!editor.picture.picture.empty())
        editor.picture.picture = hexmap::PictureAbsolute(DirOf(scenario), editor.picture.picture);
}

} // namespace

const hexmap::MapPicture& ScenarioPicture(pf::Win owner) {
    // A picture chosen for a scenario not yet saved is held for "".
    if (!editor.picture_of || *editor.picture_of != szScnFile) Load(owner, szScnFile);
    return editor.picture;
}

void SetScenarioPicture(const hexmap::MapPicture& m) {
    editor.picture = m;
    editor.picture_of = szScnFile;
}

void MapPictureSaved(pf::Win owner, const std::string& old, const std::string& target) {
    if (!editor.picture_of || *editor.picture_of != old) Load(owner, old);
    editor.picture_of = target;
    if (editor.picture.empty()) return;
    hexmap::MapPicture m = editor.picture;
    if (!m.picture.empty()) m.picture = hexmap::PictureRelative(DirOf(target), m.picture);
    std::string error;
    if (!hexmap::WritePictureFile(hexmap::PictureFilePath(target), m, error))
        Tell(owner, "Could not save the map's picture file\n" + error);
}
