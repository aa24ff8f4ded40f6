// Opening, closing and the dialog procedure of the map window.
#include "editor/map_window.h"

#include "dialogs/find.h"
#include "editor/mainview.h"
#include "editor/map_controller.h"
#include "editor/state.h"
#include "resources/templates.h"

#include <memory>

namespace {

std::unique_ptr<MapController> g_map;

} // namespace

pf::Win MapWindow() { return g_map && pf::is_window(g_map->dlg()) ? g_map->dlg() : 0; }

int OnMapCommand(pf::Win main) {
    if (pf::Win open = MapWindow()) {
        pf::raise_window(open);
        pf::set_focus(g_map->canvas());
        return 1;
    }
    return pf::create_dialog(res::kMapTemplate, main, MAPDP) ? 1 : 0;
}

int OnOddColumns(pf::Win main) {
    editor.map.odd_lower = !editor.map.odd_lower;
    editor.map.odd_set = true;
    pf::check_menu_item(main, kCmdOddColumns, editor.map.odd_lower);
    if (g_map) g_map->set_odd_lower(editor.map.odd_lower);
    return 1;
}

void MapRememberPlace() {
    if (MapWindow() && RememberPlace(g_map->dlg(), editor.map.place)) editor.map.placed = true;
}

void MapClose() {
    if (pf::Win open = MapWindow()) pf::destroy_window(open);
    g_map.reset();
}

void MapForget() {
    g_map.reset(); // its window is gone with the model; the controller lets go of nothing else
}

void MapListPicked(scn::List list, int index) {
    if (MapWindow()) g_map->follow_list(list, index);
}

void MapObjectivePicked(int slot) {
    if (MapWindow()) g_map->show_objective(slot);
}

void MapOobChanged() {
    if (MapWindow()) g_map->load_names();
}

int MAPDP(pf::Win dlg, pf::Msg msg, int id, int code) {
    (void)code;
    switch (msg) {
    case pf::Msg::InitDialog:
        g_map = std::make_unique<MapController>(pf::owner_of(dlg), dlg);
        PlaceOwnedWindow(dlg, editor.map.placed, editor.map.place);
        return 1;
    case pf::Msg::Command:
        if (!g_map) return 0;
        switch (id) {
        case ids::mapwin::kCmdSaveMap: g_map->save_as(); return 1;
        case ids::mapwin::kCmdBackground: g_map->choose_picture(); return 1;
        case ids::mapwin::kCmdShowPicture: g_map->show_picture(); return 1;
        case ids::mapwin::kCmdFitGrid: g_map->fit_grid(); return 1;
        case ids::mapwin::kCmdPrint: g_map->print(); return 1;
        case ids::mapwin::kCmdClose: MapRememberPlace(); MapClose(); return 1;
        case pf::kIdCancel: g_map->cancel_drag(); return 1; // Escape
        default: return 0;
        }
    case pf::Msg::Close:
        MapRememberPlace();
        MapClose();
        return 1;
    case pf::Msg::Destroy:
        MapRememberPlace();
        return 0;
    case pf::Msg::KeyDown: return OnFindAgainKey(pf::owner_of(dlg), id);
    default:
        return 0;
    }
}
