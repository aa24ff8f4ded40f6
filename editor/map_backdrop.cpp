// The map window's picture commands: Background Picture... chooses the
// picture of the game's map, Show Picture shows or hides it, Fit Grid to
// Picture... fits the grid from two clicked hex centres, Print... prints.
#include "editor/map_controller.h"

#include "editor/files.h"
#include "editor/map_picture.h"
#include "editor/number_box.h"
#include "editor/state.h"
#include "map/picture_size.h"
#include "platform/backend.h"
#include "resources/templates.h"

#include <string>

namespace {

using namespace ids::mapwin;

const std::vector<pf::FileFilter>& PictureFilters() {
    static const std::vector<pf::FileFilter> f = {{"Pictures", "*.png;*.jpg;*.jpeg;*.gif;*.bmp"}, {"All files", "*"}};
    return f;
}

void Tell(pf::Win owner, const std::string& text) {
    pf::message_box(owner, text, "Quillmoor", pf::Icon::Information, pf::Buttons::Ok);
}

// The Fit Grid dialog: the column and row of the hex clicked, in
// the session's fit_hex, shown and read back on OK.
int FITGRIDDP(pf::Win dlg, pf::Msg msg, int id, int) {
    Session& s = SessionOf(dlg);
    switch (msg) {
    case pf::Msg::InitDialog:
        pf::set_item_int(dlg, kFitColumn, s.fit_hex.first, true);
        pf::set_item_int(dlg, kFitRow, s.fit_hex.second, true);
        return 1;
    case pf::Msg::Command:
        if (id == kOk || id == pf::kIdOk) {
            bool ok_x = false, ok_y = false;
            const int x = pf::get_item_int(dlg, kFitColumn, &ok_x), y = pf::get_item_int(dlg, kFitRow, &ok_y);
            if (!ok_x || !ok_y) {
                pf::message_box(dlg, "Type the hex's column and row as numbers.", "Quillmoor", pf::Icon::Information,
                                pf::Buttons::Ok);
                return 1;
            }
            s.fit_hex = {x, y};
            pf::end_dialog(dlg, 1);
            return 1;
        }
        if (id == kCancel || id == pf::kIdCancel) {
            pf::end_dialog(dlg, 0);
            return 1;
        }
        return 0;
    case pf::Msg::Close:
        pf::end_dialog(dlg, 0);
        return 1;
    default:
        return 0;
    }
}

} // namespace

// The scene's picture from the scenario's record; a picture that cannot be
// read is told and left out.
void MapController::take_picture() {
    const hexmap::MapPicture& m = ScenarioPicture(s_, dlg_);
    hexmap::Scene::Backdrop b;
    b.path = m.picture;
    b.fit = m.fit;
    b.opacity = m.opacity;
    b.shown = m.shown;
    if (!b.path.empty()) {
        hexmap::PictureInfo info;
        std::string why;
        if (hexmap::ReadPictureInfo(b.path, info, why) && hexmap::PictureReadable(info, why)) {
            b.w = info.w;
            b.h = info.h;
        } else {
            Tell(dlg_, "The map's picture is not shown\n" + why);
            b.shown = false;
        }
    }
    scene_.backdrop = b;
    picture_menu();
    redraw_all();
}

void MapController::picture_menu() {
    pf::check_menu_item(dlg_, kCmdShowPicture, scene_.backdrop.shown && scene_.backdrop.w > 0);
}

void MapController::choose_picture() {
    std::string path;
    if (!FileDialog(dlg_, path, kPathMax, PictureFilters(), 0)) return;
    hexmap::PictureInfo info;
    std::string why;
    if (!hexmap::ReadPictureInfo(path, info, why) || !hexmap::PictureReadable(info, why)) {
        Tell(dlg_, "The picture cannot be shown\n" + why);
        return;
    }
    hexmap::MapPicture m = ScenarioPicture(s_, dlg_);
    m.picture = path;
    m.shown = true;
    if (!m.fitted) {
        // Until it is fitted: the picture's corner at the map's, hexes of 40 pixels.
        m.fit = {20, 20 * hexmap::kSqrt3 / 2, 40, 40 * hexmap::kSqrt3 / 2};
    }
    SetScenarioPicture(s_, m);
    take_picture();
}

void MapController::show_picture() {
    if (scene_.backdrop.path.empty() || scene_.backdrop.w <= 0) return;
    hexmap::MapPicture m = ScenarioPicture(s_, dlg_);
    m.shown = !m.shown;
    SetScenarioPicture(s_, m);
    scene_.backdrop.shown = m.shown;
    picture_menu();
    redraw_all();
}

void MapController::fit_grid() {
    if (!scene_.backdrop.drawn()) {
        Tell(dlg_, "Choose a picture with Background Picture... first, and show it.");
        return;
    }
    fit_clicks_.clear();
    fitting_ = true;
    set_status("Fit Grid: click the centre of a hex on the picture");
}

// A click while the fit waits for one: the user names the hex clicked.
bool MapController::fit_click(int x, int y) {
    if (!fitting_) return false;
    const hexmap::Pt world = scene_.view.to_world(x, y);
    const hexmap::Hex under = scene_.grid().hex_at(world);
    s_.fit_hex = {under.x, under.y};
    const int ok = pf::dialog_box(res::kFitGridTemplate, dlg_, FITGRIDDP);
    if (ok != 1) {
        fitting_ = false;
        set_status("");
        return true;
    }
    fit_clicks_.push_back({scene_.backdrop.fit.to_picture(world), {s_.fit_hex.first, s_.fit_hex.second}});
    if (fit_clicks_.size() < 2) {
        set_status("Fit Grid: click the centre of another hex, far from the first");
        return true;
    }
    fitting_ = false;
    set_status("");
    const auto fit = hexmap::FitFromClicks(scene_.grid(), fit_clicks_[0], fit_clicks_[1]);
    if (!fit) {
        Tell(dlg_, "The two hexes give no fit: click two hexes far apart, in different columns or rows.");
        return true;
    }
    hexmap::MapPicture m = ScenarioPicture(s_, dlg_);
    m.fit = *fit;
    m.fitted = true;
    SetScenarioPicture(s_, m);
    scene_.backdrop.fit = *fit;
    redraw_all();
    return true;
}

void MapController::print() {
    if (!pf::print_canvas(canvas_, s_.doc.scn_file.title)) Tell(dlg_, "The map could not be printed.");
}
