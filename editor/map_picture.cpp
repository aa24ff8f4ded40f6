#include "editor/map_picture.h"

#include "editor/state.h"
#include "platform/backend.h"
#include "scenario/document.h"

#include <filesystem>

namespace {

std::string DirOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

void Tell(pf::Win owner, const std::string& text) {
    pf::message_box(owner, text, "Quillmoor", pf::Icon::Information, pf::Buttons::Ok);
}

std::string TextOf(const hexmap::MapPicture& m) { return m.empty() ? std::string() : hexmap::FormatPictureFile(m); }

// Reads the ".map" file of `scenario` into the document. It comes with the
// file, as the reader's entries do: no change of the document, no step.
void Load(Session& s, pf::Win owner, const std::string& scenario) {
    s.picture_of = scenario;
    s.doc.beside.clear();
    if (scenario.empty()) return;
    const hexmap::PictureFileRead r = hexmap::ReadPictureFile(hexmap::PictureFilePath(scenario));
    if (r.state == hexmap::PictureFileRead::refused) {
        Tell(owner, "The map's picture file is not read\n" + r.why);
        return;
    }
    hexmap::MapPicture m = r.map;
    if (!m.picture.empty()) m.picture = hexmap::PictureAbsolute(DirOf(scenario), m.picture);
    s.doc.beside = TextOf(m);
}

} // namespace

hexmap::MapPicture ScenarioPicture(Session& s, pf::Win owner) {
    // A picture chosen for a scenario not yet saved is held for "".
    if (!s.picture_of || *s.picture_of != s.szScnFile) Load(s, owner, s.szScnFile);
    return hexmap::ParsePictureFile(s.doc.beside);
}

void SetScenarioPicture(Session& s, const hexmap::MapPicture& m) {
    s.picture_of = s.szScnFile;
    scn::DocSetBeside(s.doc, TextOf(m));
}

void MapPictureSaved(Session& s, pf::Win owner, const std::string& old, const std::string& target) {
    if (!s.picture_of || *s.picture_of != old) Load(s, owner, old);
    s.picture_of = target;
    hexmap::MapPicture m = hexmap::ParsePictureFile(s.doc.beside);
    if (m.empty()) return;
    if (!m.picture.empty()) m.picture = hexmap::PictureRelative(DirOf(target), m.picture);
    std::string error;
    if (!hexmap::WritePictureFile(hexmap::PictureFilePath(target), m, error))
        Tell(owner, "Could not save the map's picture file\n" + error);
}
