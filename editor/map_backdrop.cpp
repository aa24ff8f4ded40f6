// The map window's picture commands: Background Picture... chooses the
// picture of the game's map, Show Picture shows or hides it, Picture
// Opacity... sets how strongly it shows, Fit Grid to Picture... fits the grid
// from two clicked hex centres (the arrows and + and - then move and scale
// it), Print... prints. Each change of the picture is one step of the undo
// history.
#include "editor/map_controller.h"

#include "editor/dialog.h"
#include "editor/files.h"
#include "editor/map_picture.h"
#include "editor/number_box.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "map/picture_size.h"
#include "platform/backend.h"
#include "resources/templates.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace ids::mapwin;

constexpr double kScaleStep = 1.001; // + and - in the Fit Grid dialog
constexpr int kOpacityMin = 5, kOpacityMax = 100; // percent

const std::vector<pf::FileFilter>& PictureFilters() {
    static const std::vector<pf::FileFilter> f = {{"Pictures", "*.png;*.jpg;*.jpeg;*.gif;*.bmp"}, {"All files", "*"}};
    return f;
}

void Tell(pf::Win owner, const std::string& text) {
    pf::message_box(owner, text, "Quillmoor", pf::Icon::Information, pf::Buttons::Ok);
}

// The grid's place on the picture, as the Fit Grid dialog shows it.
std::string FitText(const hexmap::PictureFit& f) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "Hex 0,0 at %.2f, %.2f on the picture;\nhexes %.3f by %.3f pixels.", f.ox, f.oy,
                  f.hex_w, f.hex_h);
    return buf;
}

void ShowFit(pf::Win dlg, const MapController& map) { pf::set_item_text(dlg, kFitShown, FitText(map.grid_fit())); }

// The arrows move the grid a picture pixel (Shift: ten), + and - scale it.
int FitKey(pf::Win dlg, MapController& map, pf::Key k) {
    switch (k) {
    case pf::Key::Left: map.move_fit(-1, 0); break;
    case pf::Key::Right: map.move_fit(1, 0); break;
    case pf::Key::Up: map.move_fit(0, -1); break;
    case pf::Key::Down: map.move_fit(0, 1); break;
    case pf::Key::ShiftLeft: map.move_fit(-10, 0); break;
    case pf::Key::ShiftRight: map.move_fit(10, 0); break;
    case pf::Key::ShiftUp: map.move_fit(0, -10); break;
    case pf::Key::ShiftDown: map.move_fit(0, 10); break;
    case pf::Key::Plus: map.scale_fit(kScaleStep); break;
    case pf::Key::Minus: map.scale_fit(1 / kScaleStep); break;
    default: return 0;
    }
    ShowFit(dlg, map);
    return 1;
}

// The Fit Grid dialog: the column and row of the hex clicked, in the
// session's fit_hex, shown and read back on OK. While it is open the grid
// follows the hex typed (once two are clicked) and the keys.
int FITGRIDDP(pf::Win dlg, pf::Msg msg, int id, int code) {
    if (CancelEndsDialog(dlg, msg, id, kCancel)) return 1;
    Session& s = SessionOf(dlg);
    if (!s.map) return 0;
    MapController& map = *s.map;
    switch (msg) {
    case pf::Msg::InitDialog:
        pf::set_item_int(dlg, kFitColumn, s.fit_hex.first, true);
        pf::set_item_int(dlg, kFitRow, s.fit_hex.second, true);
        ShowFit(dlg, map);
        return 1;
    case pf::Msg::KeyDown: return FitKey(dlg, map, static_cast<pf::Key>(id));
    case pf::Msg::Command:
        if ((id == kFitColumn || id == kFitRow) && code == pf::kNotifyChange) {
            bool ok_x = false, ok_y = false;
            const int x = pf::get_item_int(dlg, kFitColumn, &ok_x), y = pf::get_item_int(dlg, kFitRow, &ok_y);
            if (ok_x && ok_y && map.fit_to_named({x, y})) ShowFit(dlg, map);
            return 1;
        }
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
        return 0;
    default:
        return 0;
    }
}

// The opacity typed in the Picture Opacity dialog, in percent; 0 while it
// is not a number from kOpacityMin to kOpacityMax.
int TypedOpacity(pf::Win dlg) {
    bool ok = false;
    const int v = int(pf::get_item_uint(dlg, kOpacity, &ok));
    return ok && v >= kOpacityMin && v <= kOpacityMax ? v : 0;
}

// The Picture Opacity dialog: the map shows the picture at the opacity typed
// while it is open; OK keeps it, Cancel puts back the one before.
int OPACITYDP(pf::Win dlg, pf::Msg msg, int id, int code) {
    if (CancelEndsDialog(dlg, msg, id, kCancel)) return 1;
    Session& s = SessionOf(dlg);
    if (!s.map) return 0;
    MapController& map = *s.map;
    switch (msg) {
    case pf::Msg::InitDialog:
        pf::set_item_int(dlg, kOpacity, int(std::lround(map.picture_opacity() * 100)), false);
        pf::select_item_text(dlg, kOpacity);
        return 1;
    case pf::Msg::Command:
        if (id == kOpacity && code == pf::kNotifyChange) {
            if (const int v = TypedOpacity(dlg)) map.show_opacity(v / 100.0);
            return 1;
        }
        if (id == kOk || id == pf::kIdOk) {
            const int v = TypedOpacity(dlg);
            if (!v) {
                pf::message_box(dlg, "Type the opacity as a number from 5 to 100.", "Quillmoor",
                                pf::Icon::Information, pf::Buttons::Ok);
                return 1;
            }
            map.show_opacity(v / 100.0);
            pf::end_dialog(dlg, 1);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace

// The scene's picture from the scenario's record; a picture that cannot be
// read is told and left out.
void MapController::take_picture() {
    const hexmap::MapPicture m = ScenarioPicture(s_, dlg_);
    hexmap::Scene::Backdrop b;
    b.path = m.picture;
    b.fit = m.fit;
    b.opacity = m.opacity;
    b.shown = m.shown && !b.path.empty();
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

// One step of the history: the picture's record as `change` leaves it. The
// map takes it from the document's change.
void MapController::change_picture(int command, const char* label, const std::function<void(hexmap::MapPicture&)>& change) {
    hexmap::MapPicture m = ScenarioPicture(s_, dlg_);
    change(m);
    CommandStep step(main_, command, 0, label);
    SetScenarioPicture(s_, m);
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
    change_picture(kCmdBackground, "Picture", [&](hexmap::MapPicture& m) {
        m.picture = path;
        m.shown = true;
        if (!m.fitted) {
            // Until it is fitted: the picture's corner at the map's, hexes of 40 pixels.
            m.fit = {20, 20 * hexmap::kSqrt3 / 2, 40, 40 * hexmap::kSqrt3 / 2};
            m.fitted = true;
        }
    });
}

void MapController::show_picture() {
    if (scene_.backdrop.path.empty() || scene_.backdrop.w <= 0) return;
    change_picture(kCmdShowPicture, "Show Picture", [](hexmap::MapPicture& m) { m.shown = !m.shown; });
}

void MapController::choose_opacity() {
    if (scene_.backdrop.path.empty() || scene_.backdrop.w <= 0) {
        Tell(dlg_, "Choose a picture with Background Picture... first.");
        return;
    }
    const double before = scene_.backdrop.opacity;
    const int ok = pf::dialog_box(res::kOpacityTemplate, dlg_, OPACITYDP);
    const double chosen = scene_.backdrop.opacity;
    show_opacity(before);
    if (ok != 1 || chosen == before) return;
    change_picture(kCmdOpacity, "Opacity", [&](hexmap::MapPicture& m) { m.opacity = chosen; });
}

double MapController::picture_opacity() const { return scene_.backdrop.opacity; }

void MapController::show_opacity(double opacity) {
    if (scene_.backdrop.opacity == opacity) return;
    scene_.backdrop.opacity = opacity;
    if (scene_.backdrop.drawn()) redraw_all();
}

void MapController::fit_grid() {
    if (!scene_.backdrop.drawn()) {
        Tell(dlg_, "Choose a picture with Background Picture... first, and show it.");
        return;
    }
    fit_clicks_.clear();
    fit_before_ = scene_.backdrop.fit;
    fitting_ = true;
    set_status("Fit Grid: click the centre of a hex on the picture");
}

const hexmap::PictureFit& MapController::grid_fit() const { return scene_.backdrop.fit; }

void MapController::set_fit(const hexmap::PictureFit& f) {
    scene_.backdrop.fit = f;
    redraw_all();
}

void MapController::move_fit(double dx, double dy) { set_fit(hexmap::Moved(scene_.backdrop.fit, dx, dy)); }

// About the point clicked for the dialog open: that hex stays where it is.
void MapController::scale_fit(double factor) { set_fit(hexmap::Scaled(scene_.backdrop.fit, factor, fit_at_)); }

bool MapController::fit_to_named(hexmap::Hex h) {
    if (fit_clicks_.size() != 1) return false;
    const auto fit = hexmap::FitFromClicks(scene_.grid(), fit_clicks_[0], {fit_at_, h});
    if (!fit) return false;
    set_fit(*fit);
    return true;
}

void MapController::end_fit() {
    fitting_ = false;
    set_status("");
}

// A click while the fit waits for one: the user names the hex clicked.
bool MapController::fit_click(int x, int y) {
    if (!fitting_) return false;
    const hexmap::Pt world = scene_.view.to_world(x, y);
    const hexmap::Hex under = scene_.grid().hex_at(world);
    s_.fit_hex = {under.x, under.y};
    fit_at_ = scene_.backdrop.fit.to_picture(world);
    const int ok = pf::dialog_box(res::kFitGridTemplate, dlg_, FITGRIDDP);
    if (ok != 1) {
        end_fit();
        set_fit(fit_before_);
        return true;
    }
    fit_clicks_.push_back({fit_at_, {s_.fit_hex.first, s_.fit_hex.second}});
    if (fit_clicks_.size() < 2) {
        set_status("Fit Grid: click the centre of another hex, far from the first");
        return true;
    }
    end_fit();
    if (!hexmap::FitFromClicks(scene_.grid(), fit_clicks_[0], fit_clicks_[1])) {
        set_fit(fit_before_);
        Tell(dlg_, "The two hexes give no fit: click two hexes far apart, in different columns or rows.");
        return true;
    }
    // The fit as the dialog left it: from the two hexes, then moved and scaled by the keys.
    const hexmap::PictureFit fit = scene_.backdrop.fit;
    change_picture(kCmdFitGrid, "Fit Grid", [&](hexmap::MapPicture& m) {
        m.fit = fit;
        m.fitted = true;
    });
    return true;
}

void MapController::print() {
    if (!pf::print_canvas(canvas_, s_.doc.scn_file.title)) Tell(dlg_, "The map could not be printed.");
}
