// Opening, closing and the dialog procedure of the map window.
#include "editor/map_window.h"

#include "dialogs/find.h"
#include "editor/mainview.h"
#include "editor/map_controller.h"
#include "editor/command_failure.h"
#include "editor/state.h"
#include "editor/windows.h"
#include "resources/templates.h"

#include <memory>

namespace {

// Gives each session at most one map window and passes the rest of the editor's calls on to its
// controller. The map command raises an open window or creates one, and the dialog's InitDialog
// then puts the controller in s.map. Most entry points go through MapWindow, which gives 0 unless
// the controller exists and its window is alive, so they do nothing while the map is closed. The
// window's place is recorded before the window is destroyed, because recording needs both.
MapController* Map(Session& s) { return s.map.get(); }

} // namespace

pf::Win MapWindow(Session& s) { return s.map && pf::is_window(s.map->dlg()) ? s.map->dlg() : 0; }

int OnMapCommand(pf::Win main) {
    Session& s = SessionOf(main);
    if (pf::Win open = MapWindow(s)) {
        pf::raise_window(open);
        pf::set_focus(s.map->canvas());
        return 1;
    }
    if (!pf::create_dialog(res::kMapTemplate, main, MAPDP)) return 0;
    ShowMapCaption(s);
    return 1;
}

void ShowMapCaption(Session& s) {
    if (pf::Win open = MapWindow(s)) {
        const std::string text = OwnedCaption(s, "Map");
        if (pf::window_text(open) != text) pf::set_window_text(open, text);
    }
}

// The flag is flipped once, before the loop, and then handed out as a value. The session of main
// can therefore be told twice without harm: going from false to true, both calls pass true.
int OnOddColumns(pf::Win main) {
    Session& s = SessionOf(main);
    MapSettings& m = s.app.map;
    m.odd_lower = !m.odd_lower;
    m.odd_set = true;
    // The setting is the application's: every window's item and map follow it.
    for (const auto& other : s.app.sessions) {
        if (other->hwndMain) pf::check_menu_item(other->hwndMain, kCmdOddColumns, m.odd_lower);
        if (MapController* c = Map(*other)) c->set_odd_lower(m.odd_lower);
    }
    pf::check_menu_item(main, kCmdOddColumns, m.odd_lower);
    if (MapController* c = Map(s)) c->set_odd_lower(m.odd_lower);
    return 1;
}

// A failed attempt leaves placed as it was, so an earlier remembered place still counts.
void MapRememberPlace(Session& s) {
    if (MapWindow(s) && RememberPlace(s.map->dlg(), s.app.map.place)) s.app.map.placed = true;
}

void MapClose(Session& s) {
    // The window goes first, so a Destroy message handled during this call still finds the
    // controller in s.map.
    if (pf::Win open = MapWindow(s)) pf::destroy_window(open);
    s.map.reset();
}

void MapForget(Session& s) {
    s.map.reset(); // its window is gone with the model; the controller lets go of nothing else
}

void MapListPicked(Session& s, scn::List list, int index) {
    if (MapWindow(s)) s.map->follow_list(list, index);
}

void MapObjectivePicked(Session& s, int slot) {
    if (MapWindow(s)) s.map->show_objective(slot);
}

void MapOobChanged(Session& s) {
    if (MapWindow(s)) s.map->load_names();
}

// True means that the map took the command, even when the paste added no units; false means that
// no map window is open.
bool MapPaste(Session& s) {
    if (!MapWindow(s)) return false;
    s.map->paste();
    return true;
}

namespace {

int MapProc(pf::Win dlg, pf::Msg msg, int id, int code) {
    (void)code;
    Session& s = SessionOf(dlg);
    switch (msg) {
    case pf::Msg::InitDialog:
        // The map's canvas is the editor's only one: its failures are told as the map's.
        pf::set_canvas_failure_listener(ModelOf(s), TellCanvasFailed);
        s.map = std::make_shared<MapController>(pf::owner_of(dlg), dlg);
        PlaceOwnedWindow(dlg, s.app.map.placed, s.app.map.place);
        return 1;
    case pf::Msg::Command:
        // Commands can only be served between InitDialog and MapClose, while s.map holds a
        // controller.
        if (!s.map) return 0;
        switch (id) {
        case ids::mapwin::kCmdSaveMap: s.map->save_as(); return 1;
        case ids::mapwin::kCmdBackground: s.map->choose_picture(); return 1;
        case ids::mapwin::kCmdShowPicture: s.map->show_picture(); return 1;
        case ids::mapwin::kCmdOpacity: s.map->choose_opacity(); return 1;
        case ids::mapwin::kCmdFitGrid: s.map->fit_grid(); return 1;
        case ids::mapwin::kCmdPrint: s.map->print(); return 1;
        case ids::mapwin::kCmdClose: MapRememberPlace(s); MapClose(s); return 1;
        // The window stays open: only a drag, ruler or selection band in progress is dropped.
        case pf::kIdCancel: s.map->cancel_drag(); return 1; // Escape
        default: return 0;
        }
    case pf::Msg::Close:
        MapRememberPlace(s);
        MapClose(s);
        return 1;
    case pf::Msg::Destroy:
        MapRememberPlace(s);
        return 0;
    case pf::Msg::KeyDown: return OnFindAgainKey(pf::owner_of(dlg), id);
    default:
        return 0;
    }
}

} // namespace

// A failure in the map window's work is told; the editor goes on.
int MAPDP(pf::Win dlg, pf::Msg msg, int id, int code) { return GuardedProc(MapProc, dlg, msg, id, code); }
