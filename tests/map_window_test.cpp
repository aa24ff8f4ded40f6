// The map window in the editor, driven through its canvas as a user drives
// it (headless): the View menu, selection both ways, moves through the
// change path, what is drawn again after each command, the context menu,
// Save map as and the settings.
#include "harness.h"

#include "editor/files.h"
#include "editor/map_window.h"
#include "editor/save.h"
#include "editor/selection.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "map/client.h"
#include "map/entry_fields.h"
#include "map/hex_path.h"
#include "map/layout.h"
#include "map/oob_names.h"
#include "map/picture_file.h"
#include "os/textfile.h"
#include "platform/clipboard.h"
#include "resources/templates.h"
#include "scenario/entries.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using hexmap::Item;
using hexmap::ItemKind;
using hexmap::Pt;

const std::string kSample = QM_EXAMPLES "/sample.scn";
const std::string kStack = QM_TEST_DATA "/map_stack.scn";

std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> out;
    std::istringstream in(bytes);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class MapWin : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        Settings("");
    }
    void Settings(const std::string& extra) {
        std::ofstream(ini) << "[QMW]\ndir=" << dir.string() << "\noob=" << QM_EXAMPLES "/main.oob\n" << extra;
    }
    // Starts the editor, opens `scn` and the map, and gives the canvas a size.
    void Open(const std::string& scn = kSample) {
        Start();
        ASSERT_EQ(OnOpenFile(Cur().hwndMain, scn.c_str()), 1);
        hl.menu(kTmplMain, kCmdMap);
        Pump();
        map = MapWindow(Cur());
        ASSERT_NE(map, pf::Win());
        canvas = pf::get_item(map, ids::mapwin::kCanvas);
        pf::canvas_resized(canvas, 800, 600);
        hl.canvas_updates.clear();
    }
    const hexmap::Scene& scene() const {
        return dynamic_cast<const hexmap::MapClient*>(pf::canvas_client(canvas))->scene();
    }
    int UnitIndex(const std::string& id) const {
        for (int i = 0; i < Cur().doc.units.size(); ++i)
            if (hexmap::ReadUnitFields(Cur().doc.units.at(i)).id == id) return i;
        return -1;
    }
    const Item* Counter(const std::string& id) const {
        const int i = UnitIndex(id);
        return i < 0 ? nullptr : scene().index().find({ItemKind::Counter, Cur().doc.units.tag(i)});
    }
    const Item* Marker(int header) const {
        return scene().index().find({ItemKind::Reserve, Cur().doc.reserves.tag(header)});
    }
    Pt PixelOf(const Item& it) const {
        const hexmap::Box b = hexmap::ItemBox(scene().grid(), it);
        return scene().view.to_screen({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2});
    }
    Pt PixelOfHex(hexmap::Hex h) const { return scene().view.to_screen(scene().grid().center(h)); }
    void Input(pf::CanvasEvent e, Pt at, int button = pf::kButtonLeft) {
        pf::CanvasInput in;
        in.event = e;
        in.x = int(std::lround(at.x));
        in.y = int(std::lround(at.y));
        in.button = e == pf::CanvasEvent::Move ? 0 : button;
        in.buttons = e == pf::CanvasEvent::Release ? 0 : button;
        hl.canvas(res::kMapTemplate, ids::mapwin::kCanvas, in);
    }
    void Click(Pt at) {
        Input(pf::CanvasEvent::Press, at);
        Input(pf::CanvasEvent::Release, at);
        Pump();
    }
    void Drag(Pt from, Pt to) {
        Input(pf::CanvasEvent::Press, from);
        Input(pf::CanvasEvent::Move, {(from.x + to.x) / 2, (from.y + to.y) / 2});
        Input(pf::CanvasEvent::Move, to);
        Input(pf::CanvasEvent::Release, to);
        Pump();
    }
    void SaveAs(const std::string& name) {
        hl.answer_file((dir / name).string());
        ASSERT_EQ(OnSaveFile(Cur().hwndMain, 1), 1);
    }
    // Every change the document tells, from now on.
    std::vector<scn::ChangeKind>& Changes() {
        scn::DocObserve(Cur().doc, [this](const scn::Document&, const scn::DocChange& c) {
            if (c.kind != scn::ChangeKind::Selected) changes.push_back(c.kind);
        });
        return changes;
    }

    pf::Win map = 0, canvas = 0;
    std::vector<scn::ChangeKind> changes;
};

TEST_F(MapWin, ViewMenuOpensOneMapWindowAndRaisesIt) {
    Open();
    EXPECT_TRUE(pf::menu_item_checked(Cur().hwndMain, kCmdOddColumns));
    hl.dialog_changes.clear();
    hl.menu(kTmplMain, kCmdMap);
    Pump();
    EXPECT_EQ(MapWindow(Cur()), map); // the same window, brought to the front
    EXPECT_NE(std::find(hl.dialog_changes.begin(), hl.dialog_changes.end(), std::make_pair(map, pf::Change::Raise)),
              hl.dialog_changes.end());
    EXPECT_EQ(pf::window_text(map), "Map");
    hl.close(res::kMapTemplate);
    Pump();
    EXPECT_EQ(MapWindow(Cur()), pf::Win());
    EXPECT_FALSE(pf::is_window(map));
}

// Every unit, reserve group and objective of the sample, where its numbers put it.
TEST_F(MapWin, ShowsEveryUnitReserveAndObjectiveOfTheSample) {
    Open();
    const hexmap::MapIndex& ix = scene().index();
    EXPECT_EQ(ix.counters(), std::size_t(Cur().doc.units.size()));
    for (int i = 0; i < Cur().doc.units.size(); ++i) {
        const hexmap::UnitFields u = hexmap::ReadUnitFields(Cur().doc.units.at(i));
        const Item* c = ix.find({ItemKind::Counter, Cur().doc.units.tag(i)});
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(std::make_pair(int(c->x), int(c->y)), std::make_pair(int(u.x), int(u.y))) << u.id;
        // What lies under the counter's middle includes it.
        const std::vector<const Item*> under = scene().hits(PixelOf(*c).x, PixelOf(*c).y);
        EXPECT_NE(std::find(under.begin(), under.end(), c), under.end()) << u.id;
    }
    int groups = 0;
    for (int i = 0; i < Cur().doc.reserves.size(); ++i) {
        if (IsMemberEntry(Cur().doc.reserves.at(i))) continue;
        ++groups;
        RSVHDR h{};
        ParseRsvHdr(Cur().doc.reserves.at(i), h);
        const Item* m = Marker(i);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(std::make_pair(int(m->x), int(m->y)), std::make_pair(int(h.x), int(h.y)));
        EXPECT_EQ(m->value, h.count);
    }
    EXPECT_EQ(groups, 3);
    EXPECT_EQ(ix.markers(), 3u);
    ASSERT_EQ(ix.objectives().size(), std::size_t(Cur().scn_file.num_obj));
    for (int i = 0; i < Cur().scn_file.num_obj; ++i) {
        EXPECT_EQ(ix.objectives()[std::size_t(i)].x, Cur().scn_file.obj[i].x);
        EXPECT_EQ(ix.objectives()[std::size_t(i)].y, Cur().scn_file.obj[i].y);
    }
    // The whole extent is in view when the map opens.
    const hexmap::Box v = scene().view.visible(), w = scene().world();
    EXPECT_TRUE(v.x0 <= w.x0 + 1e-9 && v.y0 <= w.y0 + 1e-9 && v.x1 >= w.x1 - 1e-9 && v.y1 >= w.y1 - 1e-9);
}

TEST_F(MapWin, AClickSelectsInTheListsAndTheListsSelectOnTheMap) {
    Open();
    // A counter: its unit is selected (and so scrolled into view) in the Units list.
    const Item* c = Counter("1.4.2.3.2");
    ASSERT_NE(c, nullptr);
    Click(PixelOf(*c));
    EXPECT_EQ(pf::lb_selected(Cur().hwndMain, kIdUnits), UnitIndex("1.4.2.3.2"));
    EXPECT_EQ(scene().selected, c->ref());
    // A reserve marker: its header in the Reserves list.
    Click(PixelOf(*Marker(9)));
    EXPECT_EQ(pf::lb_selected(Cur().hwndMain, kIdReserves), 9);
    EXPECT_EQ(pf::lb_selected(Cur().hwndMain, kIdUnits), UnitIndex("1.4.2.3.2")); // the other list keeps its own
    // An objective: on the map only.
    const Item& o = scene().index().objectives()[1];
    Click(PixelOf(o));
    EXPECT_EQ(scene().selected, o.ref());
    EXPECT_EQ(pf::lb_selected(Cur().hwndMain, kIdReserves), 9);
    // Empty ground: nothing on the map.
    Click(PixelOfHex({1, 1}));
    EXPECT_FALSE(scene().selected);

    // The other way: the user's pick in the Units list selects and centres the counter.
    const int i = UnitIndex("2.3.3.4.4");
    hl.select(kTmplMain, kIdUnits, i);
    Pump();
    const Item* d = Counter("2.3.3.4.4");
    ASSERT_TRUE(scene().selected);
    EXPECT_EQ(*scene().selected, d->ref());
    EXPECT_NEAR(PixelOf(*d).x, 400, 1);
    EXPECT_NEAR(PixelOf(*d).y, 300, 1);
    // A member in the Reserves list stands for its group.
    hl.select(kTmplMain, kIdReserves, 5);
    Pump();
    EXPECT_EQ(*scene().selected, Marker(0)->ref());
    // Code selecting (Del Unit clears the Units list's selection) clears a counter.
    hl.select(kTmplMain, kIdUnits, i);
    hl.click(kTmplMain, kIdDelUnit);
    Pump();
    EXPECT_FALSE(scene().selected);
}

TEST_F(MapWin, AClickAgainOnTheSamePlaceTakesTheNextOneDown) {
    Open(kStack);
    // Two counters in the centre of hex 4,4, a reserve marker and an objective
    // all lie under a point just below the centre.
    const Pt c = scene().grid().center({4, 4});
    pf::CanvasInput wheel; // close enough for the thin strip where all four meet to be pixels wide
    wheel.event = pf::CanvasEvent::Wheel;
    const Pt centre = scene().view.to_screen(c);
    wheel.x = int(std::lround(centre.x));
    wheel.y = int(std::lround(centre.y));
    wheel.delta = 1200;
    hl.canvas(res::kMapTemplate, ids::mapwin::kCanvas, wheel);
    Pump();
    const Pt near = scene().view.to_screen({c.x, c.y + 0.31});
    const Pt at{std::round(near.x), std::round(near.y)};
    const std::vector<const Item*> under = scene().hits(at.x, at.y);
    ASSERT_EQ(under.size(), 4u);
    std::vector<ItemKind> kinds;
    for (int k = 0; k < 5; ++k) {
        Click(at);
        ASSERT_TRUE(scene().selected);
        EXPECT_EQ(*scene().selected, under[std::size_t(k % 4)]->ref()) << k;
        kinds.push_back(scene().selected->kind);
    }
    EXPECT_EQ(kinds, (std::vector<ItemKind>{ItemKind::Counter, ItemKind::Counter, ItemKind::Reserve,
                                            ItemKind::Objective, ItemKind::Counter}));
    // Clicked somewhere else and back, the top one again.
    Click(PixelOfHex({9, 9}));
    Click(at);
    EXPECT_EQ(*scene().selected, under[0]->ref());
}

// Each drag changes its one entry (or objective) through one change, and
// the saved file only on that line.
TEST_F(MapWin, EachDragChangesExactlyItsEntryAndNothingElse) {
    Open();
    SaveAs("before.scn");
    const std::vector<std::string> before = Lines(ReadFile(dir / "before.scn"));
    const std::string unit_before(Cur().doc.units.at(UnitIndex("1.4.2.1")));
    const std::string header_before(Cur().doc.reserves.at(9));
    std::vector<scn::ChangeKind>& seen = Changes();

    const Item* c = Counter("1.4.2.1");
    Drag(PixelOf(*c), PixelOfHex({33, 20}));
    const Item* m = Marker(9);
    Drag(PixelOf(*m), PixelOfHex({50, 2}));
    const Item& o = scene().index().objectives()[2]; // 40,30
    Drag(PixelOf(o), PixelOfHex({41, 31}));
    EXPECT_EQ(seen, (std::vector<scn::ChangeKind>{scn::ChangeKind::Replaced, scn::ChangeKind::Replaced,
                                                  scn::ChangeKind::Record}));
    // Rebuilt from their own fields with only the hex replaced.
    EXPECT_EQ(Cur().doc.units.at(UnitIndex("1.4.2.1")), "1.4.2.1    01 16 05 02 03 33,20 04");
    EXPECT_EQ(unit_before, "1.4.2.1    01 16 05 02 03 08,28 04");
    EXPECT_EQ(header_before, "07/02/1863 14:30 62,20 0 9 0");
    EXPECT_EQ(Cur().doc.reserves.at(9), "07/02/1863 14:30 50,2 0 9 0");

    SaveAs("after.scn");
    const std::vector<std::string> after = Lines(ReadFile(dir / "after.scn"));
    ASSERT_EQ(after.size(), before.size());
    std::vector<std::pair<std::string, std::string>> differ;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i]) differ.emplace_back(before[i], after[i]);
    EXPECT_EQ(differ, (std::vector<std::pair<std::string, std::string>>{
                          {"1 1.4.2.1 1 16 5 2 3 4 8 28\r", "1 1.4.2.1 1 16 5 2 3 4 33 20\r"},
                          {"2 1863 7 2 14 30 0 62 20 9 0\r", "2 1863 7 2 14 30 0 50 2 9 0\r"},
                          {"7 40 30 100 1\r", "7 41 31 100 1\r"},
                      }));
    // A drag that ends in its own hex changes nothing: 1.4.1 stands toward
    // the top of 15,14, and half a hex lower is still that hex.
    seen.clear();
    const Pt top = PixelOf(*Counter("1.4.1"));
    Drag(top, {top.x, top.y + 0.5 * scene().view.zoom});
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(Counter("1.4.1")->y, 14);
}

// A move and Add Unit here are each one step of the history: Edit, Undo
// takes them back, Redo makes them again.
TEST_F(MapWin, UndoTakesBackEachMoveAndAddUnitHere) {
    Open();
    const std::string before(Cur().doc.units.at(UnitIndex("1.4.2.1")));
    Drag(PixelOf(*Counter("1.4.2.1")), PixelOfHex({33, 20}));
    const Item& o = scene().index().objectives()[0]; // 22,18
    Drag(PixelOf(o), PixelOfHex({5, 5}));
    hl.select(kTmplMain, kIdOob, 13);
    hl.answer_popup(ids::mapwin::kCmdAddUnitHere);
    Input(pf::CanvasEvent::ContextMenu, PixelOfHex({12, 3}));
    Pump();
    const int units = Cur().doc.units.size();
    EXPECT_EQ(pf::menu_item_text(Cur().hwndMain, kCmdUndo), "&Undo Add Unit");
    hl.menu(kTmplMain, kCmdUndo);
    Pump();
    EXPECT_EQ(Cur().doc.units.size(), units - 1);
    EXPECT_EQ(pf::menu_item_text(Cur().hwndMain, kCmdUndo), "&Undo Move");
    hl.menu(kTmplMain, kCmdUndo);
    Pump();
    EXPECT_EQ(Cur().scn_file.obj[0].x, 22); // the objective back in its hex, and on the map
    EXPECT_EQ(scene().index().objectives()[0].x, 22);
    hl.menu(kTmplMain, kCmdUndo);
    Pump();
    EXPECT_EQ(Cur().doc.units.at(UnitIndex("1.4.2.1")), before);
    EXPECT_EQ(Counter("1.4.2.1")->x, 8);
    hl.menu(kTmplMain, kCmdRedo);
    Pump();
    EXPECT_EQ(Counter("1.4.2.1")->x, 33);
}

// What the map draws again after each command: the hexes that changed, not all of it.
TEST_F(MapWin, CommandsRedrawOnlyTheHexesTheyChanged) {
    Open();
    auto only = [&](std::vector<hexmap::Hex> hexes, const char* what) {
        ASSERT_FALSE(hl.canvas_updates.empty()) << what;
        for (const auto& u : hl.canvas_updates) {
            EXPECT_FALSE(u.all) << what;
            EXPECT_EQ(u.ctl, canvas);
            bool inside = false;
            for (hexmap::Hex h : hexes) {
                const hexmap::PixelRect r = scene().pixels_of(h);
                inside |= u.area.x >= r.x - 6 && u.area.y >= r.y - 6 && u.area.x + u.area.w <= r.x + r.w + 6 &&
                          u.area.y + u.area.h <= r.y + r.h + 6;
            }
            EXPECT_TRUE(inside) << what << ": " << u.area.x << "," << u.area.y << " " << u.area.w << "x" << u.area.h;
        }
        for (hexmap::Hex h : hexes) {
            const hexmap::PixelRect r = scene().pixels_of(h);
            bool covered = false;
            for (const auto& u : hl.canvas_updates)
                covered |= u.area.x <= r.x && u.area.y <= r.y && u.area.x + u.area.w >= r.x + r.w &&
                           u.area.y + u.area.h >= r.y + r.h;
            EXPECT_TRUE(covered) << what << ": hex " << h.x << "," << h.y;
        }
        hl.canvas_updates.clear();
    };
    // Add Unit: the new unit stands at 0,0 and is selected in the list, so
    // the map selects its counter and centres on it (drawn again whole).
    hl.select(kTmplMain, kIdOob, 3);
    hl.click(kTmplMain, kIdAddUnit);
    Pump();
    const int added = pf::lb_selected(Cur().hwndMain, kIdUnits);
    ASSERT_GE(added, 0);
    ASSERT_TRUE(scene().selected.has_value());
    EXPECT_EQ(scene().selected->id, Cur().doc.units.tag(added));
    hl.canvas_updates.clear();
    // The list's selection centres the map on the counter (drawn again
    // whole); the commands on the selected entry then redraw their hexes.
    auto pick = [&](int list, int index) {
        hl.select(kTmplMain, list, index);
        Pump();
        hl.canvas_updates.clear();
    };
    // Unit Edit: from 8,28 to 30,28.
    pick(kIdUnits, UnitIndex("1.4.2.1"));
    hl.double_click(kTmplMain, kIdUnits, UnitIndex("1.4.2.1"));
    hl.set_text(kTmplUnitEdit, ids::unit::kX, "30");
    hl.click(kTmplUnitEdit, kOk);
    Pump();
    only({{8, 28}, {30, 28}}, "Unit Edit");
    // Del Unit.
    pick(kIdUnits, UnitIndex("2.3.1"));
    hl.click(kTmplMain, kIdDelUnit);
    Pump();
    only({{50, 21}}, "Del Unit");
    // Del RSV: the group at 2,40 with its members.
    pick(kIdReserves, 0);
    hl.click(kTmplMain, kIdDelRsv);
    Pump();
    only({{2, 40}}, "Del RSV");
    // Objectives' OK after deleting the first entry of its sorted list (22,18).
    hl.menu(kTmplMain, kCmdObjectives);
    hl.select(kTmplObj, ids::obj::kList, 0);
    hl.click(kTmplObj, ids::obj::kDelObj);
    hl.click(kTmplObj, kOk);
    Pump();
    only({{22, 18}}, "Objectives' OK");
    EXPECT_EQ(scene().index().objectives().size(), 3u);
}

TEST_F(MapWin, DoubleClicksOpenTheDialogsTheListsOpen) {
    Open();
    const Item* c = Counter("1.4.3.3.2");
    const Pt at = PixelOf(*c);
    std::string shown;
    Input(pf::CanvasEvent::Press, at);
    Input(pf::CanvasEvent::Release, at);
    Input(pf::CanvasEvent::DoubleClick, at);
    hl.call([&] { shown = pf::get_item_text(pf::find_dialog(model(), kTmplUnitEdit), ids::unit::kName); });
    hl.click(kTmplUnitEdit, kCancel);
    Pump();
    EXPECT_EQ(shown, "1.4.3.3.2");
    EXPECT_EQ(pf::lb_selected(Cur().hwndMain, kIdUnits), UnitIndex("1.4.3.3.2"));
    // An objective opens Objectives; a reserve marker the Reserves dialog on its header.
    int objectives = 0, reserves_x = 0;
    Input(pf::CanvasEvent::DoubleClick, PixelOf(scene().index().objectives()[0]));
    hl.call([&] { objectives = pf::lb_count(pf::find_dialog(model(), kTmplObj), ids::obj::kList); });
    hl.click(kTmplObj, kCancel);
    Input(pf::CanvasEvent::DoubleClick, PixelOf(*Marker(9)));
    hl.call([&] { reserves_x = int(pf::get_item_uint(pf::find_dialog(model(), kTmplReserve), ids::rsv::kX)); });
    hl.click(kTmplReserve, kCancel);
    Pump();
    EXPECT_EQ(objectives, 4);
    EXPECT_EQ(reserves_x, 62);
}

TEST_F(MapWin, WhileAModalDialogRunsTheMapTakesNoInput) {
    Open();
    const Item* c = Counter("1.4.1");
    const Pt from = PixelOf(*c);
    std::vector<scn::ChangeKind>& seen = Changes();
    hl.menu(kTmplMain, kCmdVictory);
    Drag(from, PixelOfHex({40, 4})); // dropped: the Victory Conditions dialog holds the input
    hl.click(kTmplVictory, kCancel);
    Pump();
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(scene().selected);
    EXPECT_EQ(pf::lb_selected(Cur().hwndMain, kIdUnits), -1);
}

TEST_F(MapWin, AddUnitHereAddsTheChosenEntryInThatHex) {
    Open();
    // Nothing chosen yet: the item is there but cannot be chosen.
    Input(pf::CanvasEvent::ContextMenu, PixelOfHex({12, 3}));
    Pump();
    ASSERT_EQ(hl.popups.size(), 1u);
    ASSERT_EQ(hl.popups[0].items.size(), 4u);
    EXPECT_EQ(hl.popups[0].items[0].text, "Add Unit &here");
    EXPECT_FALSE(hl.popups[0].items[0].enabled);
    const int units = Cur().doc.units.size();
    hl.select(kTmplMain, kIdOob, 13); // an element with a strength digit
    Pump();
    const std::string id = Cur().curr_oob_unit;
    std::vector<scn::ChangeKind>& seen = Changes();
    hl.answer_popup(ids::mapwin::kCmdAddUnitHere);
    Input(pf::CanvasEvent::ContextMenu, PixelOfHex({12, 3}));
    Pump();
    EXPECT_TRUE(hl.popups.back().items[0].enabled);
    EXPECT_EQ(seen, std::vector<scn::ChangeKind>{scn::ChangeKind::Inserted}); // one change
    ASSERT_EQ(Cur().doc.units.size(), units + 1);
    std::string want = id;
    want.resize(std::max<std::size_t>(want.size(), 10), ' ');
    char st[8];
    std::snprintf(st, sizeof st, "%02d", Cur().curr_oob_st);
    EXPECT_EQ(Cur().doc.units.at(UnitIndex(id)), want + " 00 00 " + st + " 00 00 12,03 00");
    EXPECT_EQ(Counter(id)->x, 12);
}

// The status line: the hex under the pointer as the entries write it, and
// what stands there; it follows the pointer and the changes.
TEST_F(MapWin, TheStatusLineTellsTheHexUnderThePointerAndWhatStandsThere) {
    Open(kStack);
    auto status = [&] { return pf::get_item_text(map, ids::mapwin::kStatus); };
    auto hover = [&](hexmap::Hex h) {
        Input(pf::CanvasEvent::Move, PixelOfHex(h), 0);
        Pump();
    };
    EXPECT_EQ(status(), "");
    hover({4, 4});
    EXPECT_EQ(status(), "04,04: 2 units: 2.1, 1.1; 1 reserve group arrives here; objective 100 Union");
    hover({7, 2});
    EXPECT_EQ(status(), "07,02: 1 unit: 1.2");
    hover({9, 5});
    EXPECT_EQ(status(), "09,05: objective 50 Reb");
    hover({12, 3});
    EXPECT_EQ(status(), "12,03");
    // A drag with the button held tells the hex it would drop on.
    Input(pf::CanvasEvent::Press, PixelOf(*Counter("1.2")));
    Input(pf::CanvasEvent::Move, PixelOfHex({8, 2}));
    Pump();
    EXPECT_EQ(status(), "08,02");
    Input(pf::CanvasEvent::Release, PixelOfHex({8, 2}));
    Pump();
    EXPECT_EQ(status(), "08,02: 1 unit: 1.2"); // the unit moved in under the pointer
    hl.menu(kTmplMain, kCmdUndo);
    Pump();
    EXPECT_EQ(status(), "08,02");
    Input(pf::CanvasEvent::Leave, {0, 0}, 0);
    Pump();
    EXPECT_EQ(status(), "");
}

// The hex menu's Add Objective here opens Objectives with the hex in its
// boxes; Reserve arrives here moves the selected group's arrival. Each is
// one step of the undo history.
TEST_F(MapWin, TheHexMenuAddsAnObjectiveThereAndMovesAReserveArrival) {
    Open(kStack);
    auto menu_at = [&](hexmap::Hex h, int answer) {
        if (answer) hl.answer_popup(answer);
        Input(pf::CanvasEvent::ContextMenu, PixelOfHex(h));
        Pump();
        return hl.popups.back().items;
    };
    std::vector<pf::PopupItem> items = menu_at({12, 3}, 0);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[3].text, "&Paste here");
    EXPECT_EQ(items[3].command, ids::mapwin::kCmdPasteHere);
    EXPECT_FALSE(items[3].enabled); // nothing on the clipboard
    EXPECT_EQ(items[1].text, "Add &Objective here");
    EXPECT_EQ(items[1].command, ids::mapwin::kCmdAddObjectiveHere);
    EXPECT_TRUE(items[1].enabled);
    EXPECT_EQ(items[2].text, "Reserve &arrives here");
    EXPECT_EQ(items[2].command, ids::mapwin::kCmdReserveHere);
    EXPECT_FALSE(items[2].enabled); // no reserve group selected

    std::vector<scn::ChangeKind>& seen = Changes();
    hl.answer_popup(ids::mapwin::kCmdAddObjectiveHere);
    Input(pf::CanvasEvent::ContextMenu, PixelOfHex({12, 3}));
    std::string x, y;
    hl.call([&] {
        const pf::Win d = pf::find_dialog(model(), kTmplObj);
        x = pf::get_item_text(d, ids::obj::kX);
        y = pf::get_item_text(d, ids::obj::kY);
    });
    hl.type(kTmplObj, ids::obj::kValue, "25");
    hl.click(kTmplObj, ids::obj::kAddObj);
    hl.click(kTmplObj, kOk);
    Pump();
    EXPECT_EQ(x, "12");
    EXPECT_EQ(y, "3");
    EXPECT_EQ(seen, std::vector<scn::ChangeKind>{scn::ChangeKind::Record});
    ASSERT_EQ(Cur().scn_file.num_obj, 3);
    EXPECT_EQ(pf::menu_item_text(Cur().hwndMain, kCmdUndo), "&Undo Add Objective");
    Input(pf::CanvasEvent::Move, PixelOfHex({12, 3}), 0);
    Pump();
    EXPECT_EQ(pf::get_item_text(map, ids::mapwin::kStatus), "12,03: objective 25 Reb");
    // Cancelled, the dialog changes nothing and makes no step.
    hl.answer_popup(ids::mapwin::kCmdAddObjectiveHere);
    Input(pf::CanvasEvent::ContextMenu, PixelOfHex({13, 3}));
    hl.click(kTmplObj, kCancel);
    Pump();
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(pf::menu_item_text(Cur().hwndMain, kCmdUndo), "&Undo Add Objective");
    hl.menu(kTmplMain, kCmdUndo);
    Pump();
    EXPECT_EQ(Cur().scn_file.num_obj, 2);

    // A member selected stands for its group: the header's hex changes, one change.
    hl.select(kTmplMain, kIdReserves, 1);
    Pump();
    seen.clear();
    std::string header(Cur().doc.reserves.at(0));
    ASSERT_NE(header.find(" 4,4 "), std::string::npos) << header;
    header.replace(header.find(" 4,4 "), 5, " 15,6 ");
    items = menu_at({15, 6}, ids::mapwin::kCmdReserveHere);
    EXPECT_TRUE(items[2].enabled);
    EXPECT_EQ(seen, std::vector<scn::ChangeKind>{scn::ChangeKind::Replaced});
    EXPECT_EQ(Cur().doc.reserves.at(0), header); // the hex, and nothing else of the entry
    EXPECT_EQ(Marker(0)->x, 15);
    EXPECT_EQ(pf::menu_item_text(Cur().hwndMain, kCmdUndo), "&Undo Arrival");
    hl.menu(kTmplMain, kCmdUndo);
    Pump();
    EXPECT_EQ(Marker(0)->x, 4);
}

// Edit, Paste while the map has the focus pastes the clipboard's units at
// the hex under the pointer, the top-left one there and the others round
// it, as one step; the map shows them selected.
TEST_F(MapWin, PasteWithTheFocusOnTheMapPastesAtTheHexUnderThePointer) {
    Open();
    hl.call([&] { pf::set_clipboard(model(), {"1 9.1 1 0 5 0 0 0 4 4\n1 9.2 1 0 5 0 0 0 5 4\n", ""}); });
    hl.focus(res::kMapTemplate, ids::mapwin::kCanvas);
    Input(pf::CanvasEvent::Move, PixelOfHex({30, 3}), 0);
    hl.menu(kTmplMain, kCmdPaste);
    Pump();
    ASSERT_GE(UnitIndex("9.1"), 0);
    ASSERT_GE(UnitIndex("9.2"), 0);
    const hexmap::UnitFields a = hexmap::ReadUnitFields(Cur().doc.units.at(UnitIndex("9.1")));
    const hexmap::UnitFields b = hexmap::ReadUnitFields(Cur().doc.units.at(UnitIndex("9.2")));
    EXPECT_EQ((hexmap::Hex{a.x, a.y}), (hexmap::Hex{30, 3}));
    EXPECT_EQ((hexmap::Hex{b.x, b.y}), (hexmap::Hex{31, 3})); // beside it as 5,4 is beside 4,4
    EXPECT_EQ(pf::menu_item_text(Cur().hwndMain, kCmdUndo), "&Undo Paste Units");
    EXPECT_EQ(scene().counters_selected.size(), 2u);
}

// An entry of the Order of Battle list dropped on a hex is added there as
// Add Unit here adds it; an entry of another list adds nothing.
TEST_F(MapWin, AnOrderOfBattleEntryDroppedOnAHexIsAddedThere) {
    Open();
    auto drop = [&](pf::Win source, int row, hexmap::Hex h) {
        pf::CanvasInput in;
        in.event = pf::CanvasEvent::Drop;
        const Pt at = PixelOfHex(h);
        in.x = int(std::lround(at.x));
        in.y = int(std::lround(at.y));
        in.source = source;
        in.row = row;
        hl.canvas(res::kMapTemplate, ids::mapwin::kCanvas, in);
        Pump();
    };
    const pf::Win oob = pf::get_item(Cur().hwndMain, kIdOob);
    const int units = Cur().doc.units.size();
    std::vector<scn::ChangeKind>& seen = Changes();
    drop(oob, 13, {12, 3});
    EXPECT_EQ(pf::lb_selected(Cur().hwndMain, kIdOob), 13); // chosen as a click chooses it
    const std::string id = Cur().curr_oob_unit;
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(seen, std::vector<scn::ChangeKind>{scn::ChangeKind::Inserted});
    ASSERT_EQ(Cur().doc.units.size(), units + 1);
    EXPECT_EQ(Counter(id)->x, 12);
    EXPECT_EQ(Counter(id)->y, 3);
    EXPECT_EQ(pf::menu_item_text(Cur().hwndMain, kCmdUndo), "&Undo Add Unit");

    drop(pf::get_item(Cur().hwndMain, kIdUnits), 2, {14, 3}); // not from the order of battle
    drop(oob, pf::lb_count(Cur().hwndMain, kIdOob), {14, 3}); // no such entry
    EXPECT_EQ(seen.size(), 1u);
    hl.menu(kTmplMain, kCmdUndo);
    Pump();
    EXPECT_EQ(Cur().doc.units.size(), units);
}

TEST_F(MapWin, SaveMapAsWritesSvgOrHasTheViewDrawAPicture) {
    Open();
    hl.menu(res::kMapTemplate, ids::mapwin::kCmdSaveMap);
    hl.click(res::kSaveMapTemplate, kOk); // the whole map
    hl.answer_file((dir / "sample.svg").string());
    hl.menu(res::kMapTemplate, ids::mapwin::kCmdSaveMap);
    hl.click(res::kSaveMapTemplate, ids::mapwin::kView);
    hl.click(res::kSaveMapTemplate, kOk);
    hl.answer_file((dir / "view.PNG").string());
    hl.menu(res::kMapTemplate, ids::mapwin::kCmdSaveMap);
    hl.click(res::kSaveMapTemplate, kCancel); // asks for no file
    Pump();
    const std::string svg = ReadFile(dir / "sample.svg");
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    std::size_t counters = 0;
    for (std::size_t p = svg.find("<g class=\"c\">"); p != std::string::npos; p = svg.find("<g class=\"c\">", p + 1))
        ++counters;
    EXPECT_EQ(counters, std::size_t(Cur().doc.units.size())); // no two share a place in the sample
    EXPECT_NE(svg.find("<title>1.4.2.1 Brig. Gen. Jonas Yardley</title>"), std::string::npos);
    ASSERT_EQ(hl.images.size(), 1u);
    EXPECT_EQ(hl.images[0].path, (dir / "view.PNG").string());
    EXPECT_FALSE(hl.images[0].whole);
    EXPECT_EQ(hl.file_requests.size(), 2u);
}

TEST_F(MapWin, TheWheelKeysAndHomeMoveTheView) {
    Open();
    const hexmap::Viewport start = scene().view;
    // The wheel zooms about the pointer: the world point under it stays.
    const Pt before = scene().view.to_world(200, 150);
    pf::CanvasInput w;
    w.event = pf::CanvasEvent::Wheel;
    w.x = 200;
    w.y = 150;
    w.delta = 240;
    hl.canvas(res::kMapTemplate, ids::mapwin::kCanvas, w);
    Pump();
    EXPECT_NEAR(scene().view.zoom, start.zoom * 1.44, 1e-9);
    const Pt after = scene().view.to_world(200, 150);
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    auto key = [&](pf::CanvasKey k) {
        pf::CanvasInput in;
        in.event = pf::CanvasEvent::Key;
        in.key = k;
        hl.canvas(res::kMapTemplate, ids::mapwin::kCanvas, in);
        Pump();
    };
    const double cx = scene().view.cx;
    key(pf::CanvasKey::Right);
    EXPECT_NEAR(scene().view.cx, cx + 100 / scene().view.zoom, 1e-9); // an eighth of the view
    const double zoom = scene().view.zoom;
    key(pf::CanvasKey::ZoomOut);
    EXPECT_NEAR(scene().view.zoom, zoom / 1.25, 1e-9);
    // Dragging empty ground pans.
    const double cy = scene().view.cy;
    Drag({400, 300}, {400, 360});
    EXPECT_NEAR(scene().view.cy, cy - 60 / scene().view.zoom, 1e-9);
    // The scroll bars' values stand for the centre, from the extent's corner.
    pf::CanvasInput scroll;
    scroll.event = pf::CanvasEvent::Scroll;
    scroll.x = 250;
    scroll.y = 90;
    hl.canvas(res::kMapTemplate, ids::mapwin::kCanvas, scroll);
    Pump();
    EXPECT_NEAR(scene().view.cx, scene().world().x0 + 250 / scene().view.zoom, 1e-9);
    EXPECT_NEAR(scene().view.cy, scene().world().y0 + 90 / scene().view.zoom, 1e-9);
    const hexmap::ScrollState bars = hexmap::ScrollOf(scene().view, scene().world());
    EXPECT_EQ(std::make_pair(bars.h_value, bars.v_value), std::make_pair(250, 90));
    key(pf::CanvasKey::Home);
    EXPECT_NEAR(scene().view.zoom, start.zoom, 1e-9);
    EXPECT_NEAR(scene().view.cx, start.cx, 1e-9);
    // A new size keeps showing all of it until the user moves the view.
    pf::canvas_resized(canvas, 400, 300);
    EXPECT_NEAR(scene().view.zoom, start.zoom / 2, 1e-9);
}

TEST_F(MapWin, OddColumnsLowerIsAViewItemAndASetting) {
    Open();
    hl.menu(kTmplMain, kCmdOddColumns);
    Pump();
    EXPECT_FALSE(pf::menu_item_checked(Cur().hwndMain, kCmdOddColumns));
    EXPECT_FALSE(scene().grid().odd_lower());
    EXPECT_TRUE(hl.canvas_updates.back().all);
    hl.menu(kTmplMain, kCmdExit);
    Pump();
    EXPECT_NE(ReadFile(ini).find("mapodd=0"), std::string::npos);
}

TEST_F(MapWin, TheSettingsGiveThePlaceTheColumnsAndTheMapSize) {
    Settings("mapwin=10,20,640,480\nmapodd=0\nmapsize=70,50\n");
    Open();
    pf::Place p;
    ASSERT_TRUE(pf::window_place(map, p));
    EXPECT_EQ(std::vector<int>({p.x, p.y, p.w, p.h}), std::vector<int>({10, 20, 640, 480}));
    EXPECT_FALSE(scene().grid().odd_lower());
    EXPECT_FALSE(pf::menu_item_checked(Cur().hwndMain, kCmdOddColumns));
    EXPECT_EQ(scene().size(), (hexmap::MapSize{70, 50}));
    EXPECT_EQ(scene().extent().x1, 69); // widened to the map size
    // The user moves the window; the place is kept across closing and at the end.
    pf::note_window_place(map, {30, 40, 500, 400});
    hl.close(res::kMapTemplate);
    hl.menu(kTmplMain, kCmdMap);
    Pump();
    ASSERT_TRUE(pf::window_place(MapWindow(Cur()), p));
    EXPECT_EQ(std::vector<int>({p.x, p.y, p.w, p.h}), std::vector<int>({30, 40, 500, 400}));
    hl.menu(kTmplMain, kCmdExit);
    Pump();
    const std::string text = ReadFile(ini);
    EXPECT_NE(text.find("mapwin=30,40,500,400"), std::string::npos) << text;
    EXPECT_NE(text.find("mapsize=70,50"), std::string::npos) << text;
}

TEST_F(MapWin, SettingsNotOfTheirFormKeepTheDefaults) {
    Settings("mapwin=10,20,640\nmapodd=yes\nmapsize=0,50\n");
    Open();
    pf::Place p;
    EXPECT_FALSE(pf::window_place(map, p));
    EXPECT_TRUE(scene().grid().odd_lower());
    EXPECT_FALSE(scene().size().known());
    hl.menu(kTmplMain, kCmdExit);
    Pump();
    const std::string text = ReadFile(ini);
    EXPECT_NE(text.find("mapodd=yes"), std::string::npos) << text; // not written over
}

// The order of battle named relative to the folder of the start is the one
// the map names its counters from after Open made another folder current.
TEST_F(MapWin, ARelativeOrderOfBattleStaysTheOneFileAfterOpenElsewhere) {
    const std::filesystem::path elsewhere = dir / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::filesystem::copy_file(QM_EXAMPLES "/main.oob", dir / "army.oob");
    std::filesystem::copy_file(kSample, elsewhere / "sample.scn");
    std::ofstream(ini) << "[QMW]\ndir=" << dir.string() << "\noob=army.oob\n";
    struct Back {
        std::string to = pf::current_dir();
        ~Back() { pf::change_dir(to); }
    } back;
    ASSERT_TRUE(pf::change_dir(dir.string()));
    Open((elsewhere / "sample.scn").string());
    ASSERT_NE(scene().names, nullptr);
    EXPECT_NE(scene().names->find("1.1"), nullptr);
    EXPECT_GT(scene().names->size(), 100u);
    EXPECT_TRUE(hl.boxes.empty());
}

TEST_F(MapWin, AfterOpenTheMapShowsTheNewScenarioWhole) {
    Open();
    pf::CanvasInput w;
    w.event = pf::CanvasEvent::Wheel;
    w.x = 200;
    w.y = 150;
    w.delta = 480; // zoomed in: the view no longer shows everything
    hl.canvas(res::kMapTemplate, ids::mapwin::kCanvas, w);
    Pump();
    ASSERT_EQ(OnOpenFile(Cur().hwndMain, kStack.c_str()), 1);
    hexmap::Viewport whole = scene().view;
    whole.fit(scene().world());
    EXPECT_DOUBLE_EQ(scene().view.zoom, whole.zoom);
    EXPECT_DOUBLE_EQ(scene().view.cx, whole.cx);
    EXPECT_DOUBLE_EQ(scene().view.cy, whole.cy);
}

} // namespace

namespace {

TEST_F(MapWin, ACtrlDragMeasuresHexStepsMovesNothingAndEscapeEndsIt) {
    Open();
    const std::vector<scn::ChangeKind>& changed = Changes();
    const Item* c = Counter("1.4.1");
    ASSERT_NE(c, nullptr);
    const hexmap::Hex from{c->x, c->y};
    const hexmap::Hex to{c->x + 4, c->y + 1};
    auto ctrl = [&](pf::CanvasEvent e, Pt at) {
        pf::CanvasInput in;
        in.event = e;
        in.x = int(std::lround(at.x));
        in.y = int(std::lround(at.y));
        in.button = e == pf::CanvasEvent::Move ? 0 : pf::kButtonLeft;
        in.buttons = e == pf::CanvasEvent::Release ? 0 : pf::kButtonLeft;
        in.mods = pf::kModCtrl;
        hl.canvas(res::kMapTemplate, ids::mapwin::kCanvas, in);
        Pump();
    };
    ctrl(pf::CanvasEvent::Press, PixelOfHex(from));
    ctrl(pf::CanvasEvent::Move, PixelOfHex({from.x + 2, from.y}));
    ctrl(pf::CanvasEvent::Move, PixelOfHex(to));
    ASSERT_TRUE(scene().ruler);
    EXPECT_EQ(scene().ruler->from, from);
    EXPECT_EQ(scene().ruler->to, to);
    EXPECT_EQ(hexmap::HexDistance(scene().grid(), scene().ruler->from, scene().ruler->to),
              hexmap::HexDistance(scene().grid(), from, to));
    ctrl(pf::CanvasEvent::Release, PixelOfHex(to));
    Pump();
    EXPECT_TRUE(scene().ruler) << "the ruler stays until Escape";
    EXPECT_TRUE(changed.empty()) << "the counter under the press did not move";
    EXPECT_EQ(Counter("1.4.1")->x, from.x);
    pf::send_command(map, pf::kIdCancel);
    Pump();
    EXPECT_FALSE(scene().ruler);
}

// Escape while a band is drawn, or while the selection is dragged, ends it:
// the selection stays as it was and nothing moves.
TEST_F(MapWin, EscapeEndsABandOrADragOfTheSelection) {
    Open();
    auto shift = [&](pf::CanvasEvent e, Pt at) {
        pf::CanvasInput in;
        in.event = e;
        in.x = int(std::lround(at.x));
        in.y = int(std::lround(at.y));
        in.button = e == pf::CanvasEvent::Move ? 0 : pf::kButtonLeft;
        in.buttons = e == pf::CanvasEvent::Release ? 0 : pf::kButtonLeft;
        in.mods = pf::kModShift;
        hl.canvas(res::kMapTemplate, ids::mapwin::kCanvas, in);
        Pump();
    };
    Click(PixelOf(*Counter("1.4.1")));
    shift(pf::CanvasEvent::Press, PixelOf(*Counter("1.4.2.1")));
    shift(pf::CanvasEvent::Release, PixelOf(*Counter("1.4.2.1")));
    const std::vector<int> two = SelectedUnits(Cur());
    ASSERT_EQ(two.size(), 2u);
    shift(pf::CanvasEvent::Press, PixelOfHex({1, 1}));
    shift(pf::CanvasEvent::Move, PixelOfHex({30, 30}));
    ASSERT_TRUE(scene().band);
    pf::send_command(map, pf::kIdCancel);
    Pump();
    EXPECT_FALSE(scene().band);
    shift(pf::CanvasEvent::Release, PixelOfHex({30, 30}));
    EXPECT_EQ(SelectedUnits(Cur()), two);
    const std::vector<scn::ChangeKind>& changed = Changes();
    const Pt from = PixelOf(*Counter("1.4.1"));
    Input(pf::CanvasEvent::Press, from);
    Input(pf::CanvasEvent::Move, PixelOfHex({40, 10}));
    Pump();
    ASSERT_TRUE(scene().drag);
    EXPECT_TRUE(scene().drag->together);
    pf::send_command(map, pf::kIdCancel);
    Input(pf::CanvasEvent::Release, PixelOfHex({40, 10}));
    Pump();
    EXPECT_FALSE(scene().drag);
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(SelectedUnits(Cur()), two);
}

TEST_F(MapWin, ThePointerOverACounterMakesItTheHoveredOne) {
    Open();
    const Item* c = Counter("1.4.1");
    ASSERT_NE(c, nullptr);
    pf::CanvasInput in;
    in.event = pf::CanvasEvent::Move;
    const Pt at = PixelOf(*c);
    in.x = int(std::lround(at.x));
    in.y = int(std::lround(at.y));
    hl.canvas(res::kMapTemplate, ids::mapwin::kCanvas, in);
    Pump();
    ASSERT_TRUE(scene().hovered);
    EXPECT_EQ(*scene().hovered, c->ref());
    in.event = pf::CanvasEvent::Leave;
    hl.canvas(res::kMapTemplate, ids::mapwin::kCanvas, in);
    Pump();
    EXPECT_FALSE(scene().hovered);
}

} // namespace

namespace {

// The first bytes of a PNG picture of w x h pixels: all that is read of it
// until it is drawn.
std::string PngHead(unsigned w, unsigned h) {
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (unsigned v : {w, h})
        for (int k = 3; k >= 0; --k) s += char(v >> (8 * k) & 255);
    return s + std::string("\x08\x02\0\0\0\0\0\0\0", 9);
}

class MapPicture : public MapWin {
protected:
    void OpenCopy() {
        std::filesystem::create_directories(dir / "pics");
        std::filesystem::copy_file(kSample, dir / "s.scn");
        qmtest::WriteBytes(dir / "pics" / "field.png", PngHead(2000, 1500));
        Open((dir / "s.scn").string());
    }
    void Choose(const std::filesystem::path& picture) {
        hl.answer_file(picture.string());
        hl.menu(res::kMapTemplate, ids::mapwin::kCmdBackground);
        Pump();
    }
    // Picture Opacity... with `percent` typed, then OK.
    void Opacity(const std::string& percent) {
        hl.menu(res::kMapTemplate, ids::mapwin::kCmdOpacity);
        hl.set_text(res::kOpacityTemplate, ids::mapwin::kOpacity, percent);
        hl.click(res::kOpacityTemplate, kOk);
        Pump();
    }
    // A click at `at` while Fit Grid waits for one; in the dialog the keys
    // `keys`, the hex typed, then OK.
    void FitClick(Pt at, hexmap::Hex typed, const std::vector<pf::Key>& keys = {}) {
        Input(pf::CanvasEvent::Press, at);
        for (const pf::Key k : keys) hl.key(res::kFitGridTemplate, k);
        hl.set_text(res::kFitGridTemplate, ids::mapwin::kFitColumn, std::to_string(typed.x));
        hl.set_text(res::kFitGridTemplate, ids::mapwin::kFitRow, std::to_string(typed.y));
        hl.click(res::kFitGridTemplate, kOk);
        Input(pf::CanvasEvent::Release, at);
        Pump();
    }
};

TEST_F(MapPicture, ThePictureIsKeptBesideTheScenarioBySaveAndSaveAsAndReadAtOpen) {
    OpenCopy();
    Choose(dir / "pics" / "field.png");
    ASSERT_EQ(scene().backdrop.path, (dir / "pics" / "field.png").string());
    EXPECT_EQ(scene().backdrop.w, 2000);
    EXPECT_EQ(scene().backdrop.h, 1500);
    EXPECT_TRUE(scene().backdrop.shown);
    hl.menu(res::kMapTemplate, ids::mapwin::kCmdShowPicture);
    Pump();
    EXPECT_FALSE(scene().backdrop.shown);
    hl.menu(res::kMapTemplate, ids::mapwin::kCmdShowPicture);
    Pump();
    EXPECT_TRUE(scene().backdrop.shown);
    // The opacity is shown as it is typed; a number out of range is refused.
    Opacity("3");
    EXPECT_NE(hl.boxes.back().text.find("from 5 to 100"), std::string::npos) << hl.boxes.back().text;
    hl.clear_script();
    hl.close(res::kOpacityTemplate);
    Pump();
    EXPECT_EQ(scene().backdrop.opacity, 1);
    Opacity("40");
    EXPECT_DOUBLE_EQ(scene().backdrop.opacity, 0.4);
    EXPECT_FALSE(std::filesystem::exists(dir / "s.scn.map")) << "written by Save, not before";
    ASSERT_EQ(OnSaveFile(Cur().hwndMain, 0), 1);
    const std::string side = qmtest::ReadBytes(dir / "s.scn.map");
    EXPECT_NE(side.find("picture=pics/field.png"), std::string::npos) << side;
    EXPECT_DOUBLE_EQ(hexmap::ReadPictureFile((dir / "s.scn.map").string()).map.opacity, 0.4) << side;
    // Save As takes it to the new name, its path now relative to the new folder.
    std::filesystem::create_directories(dir / "sub");
    hl.answer_file((dir / "sub" / "t.scn").string());
    ASSERT_EQ(OnSaveFile(Cur().hwndMain, 1), 1);
    EXPECT_NE(qmtest::ReadBytes(dir / "sub" / "t.scn.map").find("picture=../pics/field.png"), std::string::npos);
    EXPECT_EQ(qmtest::ReadBytes(dir / "sub" / "t.scn").find("field"), std::string::npos);
    // Another scenario has none; opening this one again brings it back.
    ASSERT_EQ(OnOpenFile(Cur().hwndMain, kSample.c_str()), 1);
    Pump();
    EXPECT_TRUE(scene().backdrop.path.empty());
    ASSERT_EQ(OnOpenFile(Cur().hwndMain, (dir / "sub" / "t.scn").string().c_str()), 1);
    Pump();
    EXPECT_EQ(scene().backdrop.path, (dir / "pics" / "field.png").string());
    EXPECT_DOUBLE_EQ(scene().backdrop.opacity, 0.4);
    EXPECT_TRUE(scene().backdrop.shown);
}

TEST_F(MapPicture, APictureFileThatCannotBeReadIsToldOnceAndTheGridShownAlone) {
    std::filesystem::copy_file(kSample, dir / "s.scn");
    std::filesystem::create_directory(dir / "s.scn.map");
    Open((dir / "s.scn").string());
    int told = 0;
    for (const auto& b : hl.boxes) told += b.text.find("s.scn.map") != std::string::npos;
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(scene().backdrop.path.empty());
    // A picture too large for its kind is refused when chosen.
    std::string bmp = "BM" + std::string(16, '\0');
    for (int v : {20000, 20000})
        for (int k = 0; k < 4; ++k) bmp += char(v >> (8 * k) & 255);
    qmtest::WriteBytes(dir / "big.bmp", bmp + std::string(30, '\0'));
    const std::size_t boxes = hl.boxes.size();
    Choose(dir / "big.bmp");
    ASSERT_EQ(hl.boxes.size(), boxes + 1);
    EXPECT_NE(hl.boxes.back().text.find("save it as PNG or JPEG"), std::string::npos) << hl.boxes.back().text;
    EXPECT_TRUE(scene().backdrop.path.empty());
}

TEST_F(MapPicture, FitGridTakesTwoClickedCentresAndTheHexesTyped) {
    OpenCopy();
    Choose(dir / "pics" / "field.png");
    ASSERT_TRUE(scene().backdrop.drawn());
    // The picture's own grid: hex 0,0's centre at pixel 130,95, hexes 52 by 44 pixels.
    const hexmap::PictureFit truth{130, 95, 52, 44};
    const hexmap::PictureFit before = scene().backdrop.fit;
    auto screen_of = [&](hexmap::Hex h) {
        return scene().view.to_screen(before.to_world(truth.to_picture(scene().grid().center(h))));
    };
    hl.menu(res::kMapTemplate, ids::mapwin::kCmdFitGrid);
    Pump();
    // Each click: the dialog shows the hex under it; the user types the picture's own.
    for (const hexmap::Hex h : {hexmap::Hex{2, 3}, hexmap::Hex{30, 22}}) {
        Input(pf::CanvasEvent::Press, screen_of(h));
        hl.set_text(res::kFitGridTemplate, ids::mapwin::kFitColumn, std::to_string(h.x));
        hl.set_text(res::kFitGridTemplate, ids::mapwin::kFitRow, std::to_string(h.y));
        hl.click(res::kFitGridTemplate, kOk);
        Input(pf::CanvasEvent::Release, screen_of(h));
        Pump();
    }
    EXPECT_TRUE(hl.missed.empty());
    const hexmap::PictureFit fit = scene().backdrop.fit;
    // The clicks land on whole screen pixels: within a pixel of the picture at every hex between.
    const double px = before.sx() / scene().view.zoom; // picture pixels a screen pixel
    for (int x = 2; x <= 30; x += 4)
        for (int y = 4; y <= 21; y += 3) {
            const hexmap::Pt want = truth.to_picture(scene().grid().center({x, y}));
            const hexmap::Pt got = fit.to_picture(scene().grid().center({x, y}));
            EXPECT_NEAR(got.x, want.x, px) << x << "," << y;
            EXPECT_NEAR(got.y, want.y, px) << x << "," << y;
        }
    // No unit moved, and Save keeps the fit beside the scenario.
    ASSERT_EQ(OnSaveFile(Cur().hwndMain, 0), 1);
    const hexmap::MapPicture kept = hexmap::ReadPictureFile((dir / "s.scn.map").string()).map;
    EXPECT_TRUE(kept.fitted);
    EXPECT_EQ(kept.fit, fit);
}

// The picture chosen, hidden, its opacity and the fit (moved and scaled by
// the dialog's keys, then done again) are steps: undone and redone in turn,
// the scenario's file untouched, the document changed until saved.
TEST_F(MapPicture, EachChangeOfThePictureAndTheFitIsAStepOfTheHistory) {
    OpenCopy();
    const std::string scn_bytes = qmtest::ReadBytes(dir / "s.scn");
    EXPECT_FALSE(DocumentModified(Cur()));
    Choose(dir / "pics" / "field.png");
    EXPECT_TRUE(DocumentModified(Cur()));
    const hexmap::Scene::Backdrop chosen = scene().backdrop;
    hl.menu(res::kMapTemplate, ids::mapwin::kCmdShowPicture);
    Pump();
    Opacity("65");
    hl.menu(res::kMapTemplate, ids::mapwin::kCmdShowPicture);
    Pump();
    // The first click, moved and scaled in its dialog; the second fits the grid to both.
    const hexmap::PictureFit before = chosen.fit;
    hl.menu(res::kMapTemplate, ids::mapwin::kCmdFitGrid);
    Pump();
    const Pt first = PixelOfHex({3, 4});
    const hexmap::Pt about = before.to_picture(scene().view.to_world(std::lround(first.x), std::lround(first.y)));
    FitClick(first, {3, 4}, {pf::Key::Right, pf::Key::ShiftDown, pf::Key::Plus, pf::Key::Plus, pf::Key::Minus});
    const hexmap::PictureFit keyed = hexmap::Scaled(hexmap::Moved(before, 1, 10), 1.001, about);
    EXPECT_NEAR(scene().backdrop.fit.ox, keyed.ox, 1e-6);
    EXPECT_NEAR(scene().backdrop.fit.oy, keyed.oy, 1e-6);
    EXPECT_NEAR(scene().backdrop.fit.hex_w, keyed.hex_w, 1e-9);
    EXPECT_NEAR(scene().backdrop.fit.hex_h, keyed.hex_h, 1e-9);
    EXPECT_EQ(scn::UndoLabel(Cur().history), "Show Picture") << "no step before the fit is done";
    FitClick(PixelOfHex({25, 18}), {26, 18});
    const hexmap::PictureFit fitted = scene().backdrop.fit;
    EXPECT_NE(fitted, keyed);
    EXPECT_EQ(scn::UndoLabel(Cur().history), "Fit Grid");
    // Fitted again: a step of its own, undone to the first fit.
    hl.menu(res::kMapTemplate, ids::mapwin::kCmdFitGrid);
    Pump();
    FitClick(PixelOfHex({5, 5}), {5, 6});
    FitClick(PixelOfHex({20, 12}), {20, 12});
    EXPECT_NE(scene().backdrop.fit, fitted);
    ASSERT_EQ(OnUndo(Cur().hwndMain), 1);
    EXPECT_EQ(scene().backdrop.fit, fitted);
    EXPECT_EQ(scn::UndoLabel(Cur().history), "Fit Grid");

    struct State {
        std::string path;
        bool shown;
        double opacity;
        hexmap::PictureFit fit;
    };
    const std::string pic = (dir / "pics" / "field.png").string();
    // Newest first: after the fit, after Show Picture, Opacity, Show Picture, Picture, and none.
    const State states[] = {{pic, true, 0.65, fitted}, {pic, true, 0.65, before}, {pic, false, 0.65, before},
                            {pic, false, 1, before},   {pic, true, 1, before},    {"", false, 1, {}}};
    auto check = [&](const State& want, const char* when) {
        EXPECT_EQ(scene().backdrop.path, want.path) << when;
        EXPECT_EQ(scene().backdrop.shown, want.shown && !want.path.empty()) << when;
        EXPECT_DOUBLE_EQ(scene().backdrop.opacity, want.opacity) << when;
        if (!want.path.empty()) {
            EXPECT_EQ(scene().backdrop.fit, want.fit) << when;
        }
        EXPECT_EQ(pf::menu_item_checked(map, ids::mapwin::kCmdShowPicture), want.shown && !want.path.empty()) << when;
    };
    for (std::size_t i = 1; i < std::size(states); ++i) {
        ASSERT_EQ(OnUndo(Cur().hwndMain), 1) << i;
        check(states[i], ("undone " + std::to_string(i)).c_str());
    }
    EXPECT_FALSE(DocumentModified(Cur()));
    EXPECT_EQ(OnUndo(Cur().hwndMain), 0);
    for (std::size_t i = std::size(states) - 1; i-- > 0;) {
        ASSERT_EQ(OnRedo(Cur().hwndMain), 1) << i;
        check(states[i], "redone");
    }
    EXPECT_TRUE(DocumentModified(Cur()));
    EXPECT_EQ(qmtest::ReadBytes(dir / "s.scn"), scn_bytes);
    EXPECT_FALSE(std::filesystem::exists(dir / "s.scn.map"));
    ASSERT_EQ(OnSaveFile(Cur().hwndMain, 0), 1);
    EXPECT_FALSE(DocumentModified(Cur()));
    EXPECT_EQ(hexmap::ReadPictureFile((dir / "s.scn.map").string()).map.fit, fitted);
}

TEST_F(MapPicture, PrintHandsTheMapToThePrinterWithTheTitle) {
    Open();
    hl.menu(res::kMapTemplate, ids::mapwin::kCmdPrint);
    Pump();
    ASSERT_EQ(hl.prints.size(), 1u);
    EXPECT_EQ(hl.prints[0].ctl, canvas);
    EXPECT_EQ(hl.prints[0].title, std::string(Cur().doc.scn_file.title));
}

} // namespace
