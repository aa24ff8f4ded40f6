// Save map as...: the whole extent or the current view, as a PNG picture
// (drawn by the view) or as SVG (written here).
#include "editor/map_controller.h"

#include "editor/dialog.h"
#include "editor/files.h"
#include "editor/state.h"
#include "resources/templates.h"
#include "map/svg.h"
#include "platform/backend.h"
#include "os/textfile.h"

#include <cctype>

namespace {

using namespace ids::mapwin;

// The Save Map dialog: ends with 1 for the whole map, 2 for the current view, 0 when cancelled.
int SAVEMAPDP(pf::Win dlg, pf::Msg msg, int id, int) {
    if (CancelEndsDialog(dlg, msg, id, kCancel)) return 1;
    switch (msg) {
    case pf::Msg::InitDialog:
        pf::check_radio(dlg, kWhole, kView, kWhole);
        return 1;
    case pf::Msg::Command:
        if (id == kOk || id == pf::kIdOk) {
            pf::end_dialog(dlg, pf::is_checked(dlg, kView) ? 2 : 1);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

const std::vector<pf::FileFilter>& MapFilters() {
    static const std::vector<pf::FileFilter> f = {
        {"PNG picture", "*.png", "PNG"}, {"PDF document", "*.pdf", "PDF"}, {"SVG picture", "*.svg", "SVG"}};
    return f;
}

bool EndsWithSvg(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".svg";
}

void Tell(pf::Win owner, const std::string& text) {
    pf::message_box(owner, text, "Quillmoor", pf::Icon::Information, pf::Buttons::Ok);
}

} // namespace

void MapController::save_as() {
    const int what = pf::dialog_box(res::kSaveMapTemplate, dlg_, SAVEMAPDP);
    if (what != 1 && what != 2) return;
    const bool whole = what == 1;
    std::string path;
    if (!FileDialog(dlg_, path, kPathMax, MapFilters(), 1)) return;
    if (!EndsWithSvg(path)) {
        if (!pf::save_canvas_image(canvas_, path, whole)) Tell(dlg_, "Could not save the map\n" + path);
        return;
    }
    hexmap::SvgOptions o;
    o.whole = whole;
    o.names = &names_;
    const std::string svg = hexmap::MapSvg(scene_, o);
    pf::SafeWriter out;
    // The writer turns LF into CR LF; SVG takes either, so the file is written as it comes.
    if (!out.open(path) || !out.write(svg) || !out.commit()) Tell(dlg_, "Could not save the map\n" + out.error());
}
