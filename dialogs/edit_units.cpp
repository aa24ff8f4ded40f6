// The Edit Units dialog (template 103). It opens on the selected units: each
// box shows the value they share or stays empty, each flag box is checked,
// unchecked or in its third state, the Dir and Loc buttons show a shared
// value or none. OK changes what the designer changed and nothing else.
#include "dialogs/edit_units.h"

#include "dialogs/dialog_end.h"
#include "dialogs/unitedit.h"
#include "editor/number_box.h"
#include "editor/selection.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "platform/backend.h"
#include "resources/templates.h"
#include "scenario/entry_sets.h"

#include <cstdint>
#include <optional>
#include <string>

namespace {

using namespace ids::unit;
using ids::units::kMoveX;
using ids::units::kMoveY;

constexpr std::int16_t kHexValues[6] = {1, 2, 4, 8, 16, 32};

constexpr NumberBox kNumbers[] = {{kSt, "ST"}, {kFa, "FA"}, {kMv, "MV"}, {kX, "X"},
                                  {kY, "Y"},   {kMoveX, "move by"}, {kMoveY, "move by"}};

struct Shown {
    std::vector<int> units;
    scn::UnitsCommon common;
};

// What the dialog opened with lives with the session while it runs.
Shown& ShownOf(pf::Win dlg);

std::string BoxText(const std::optional<std::int16_t>& v) { return v ? std::to_string(*v) : std::string(); }

int HexButton(int first, const std::optional<std::int16_t>& v) {
    for (int i = 0; v && i < 6; ++i)
        if (*v == kHexValues[i]) return first + i;
    return 0; // differing values, or one outside the six: no button
}

// The Dir or Loc value the designer picked: nullopt when the buttons still
// show what the dialog opened with.
std::optional<std::int16_t> PickedHex(pf::Win dlg, int first, const std::optional<std::int16_t>& opened) {
    const int was = HexButton(first, opened);
    for (int i = 0; i < 6; ++i)
        if (pf::is_checked(dlg, first + i)) {
            if (first + i == was) return std::nullopt;
            return kHexValues[i];
        }
    return std::nullopt;
}

// A number box the designer changed: its number, read as Unit Edit reads it.
std::optional<std::int16_t> ChangedNumber(pf::Win dlg, int id, const std::optional<std::int16_t>& opened) {
    const std::string text = pf::get_item_text(dlg, id);
    if (text == BoxText(opened)) return std::nullopt;
    if (text.find_first_not_of(' ') == std::string::npos) return std::nullopt; // emptied: left as it is
    return ReadNumberBox(dlg, id);
}

int MoveBy(pf::Win dlg, int id) {
    bool ok = false;
    const int v = pf::get_item_int(dlg, id, &ok);
    return ok ? v : 0;
}

int OnInit(pf::Win dlg) {
    Shown& sh = ShownOf(dlg);
    const scn::UnitsCommon& c = sh.common;
    pf::set_item_text(dlg, kName, std::to_string(sh.units.size()) + " units");
    pf::check_radio(dlg, kDirFirst, kDirFirst + 5, HexButton(kDirFirst, c.dir));
    pf::check_radio(dlg, kLocFirst, kLocFirst + 5, HexButton(kLocFirst, c.loc));
    pf::set_item_text(dlg, kSt, BoxText(c.st));
    pf::set_item_text(dlg, kFa, BoxText(c.fa));
    pf::set_item_text(dlg, kMv, BoxText(c.mv));
    pf::set_item_text(dlg, kX, BoxText(c.x));
    pf::set_item_text(dlg, kY, BoxText(c.y));
    for (int bit = 0; bit < 24; ++bit) {
        const std::uint32_t b = 1u << bit;
        if (static_cast<std::uint32_t>(c.flags_all) & b)
            pf::check_button(dlg, kFlagBoxes[bit], true);
        else if (static_cast<std::uint32_t>(c.flags_none) & b)
            pf::check_button(dlg, kFlagBoxes[bit], false);
        else
            pf::set_mixed(dlg, kFlagBoxes[bit]);
    }
    return 1;
}

scn::UnitsEdit ReadEdit(pf::Win dlg, const scn::UnitsCommon& c) {
    scn::UnitsEdit e;
    e.dir = PickedHex(dlg, kDirFirst, c.dir);
    e.loc = PickedHex(dlg, kLocFirst, c.loc);
    e.st = ChangedNumber(dlg, kSt, c.st);
    e.fa = ChangedNumber(dlg, kFa, c.fa);
    e.mv = ChangedNumber(dlg, kMv, c.mv);
    e.x = ChangedNumber(dlg, kX, c.x);
    e.y = ChangedNumber(dlg, kY, c.y);
    e.move_x = MoveBy(dlg, kMoveX);
    e.move_y = MoveBy(dlg, kMoveY);
    for (int bit = 0; bit < 24; ++bit) {
        const int id = kFlagBoxes[bit];
        if (pf::is_mixed(dlg, id)) continue;
        const std::int32_t b = static_cast<std::int32_t>(1u << bit);
        if (pf::is_checked(dlg, id) && !(c.flags_all & b)) e.flags_set |= b;
        if (!pf::is_checked(dlg, id) && !(c.flags_none & b)) e.flags_clear |= b;
    }
    return e;
}

int OnOk(pf::Win dlg) {
    if (!NumberBoxesInRange(dlg, kNumbers)) return 1;
    Shown& sh = ShownOf(dlg);
    Session& s = SessionOf(dlg);
    if (!scn::EditUnits(s.doc, sh.units, ReadEdit(dlg, sh.common))) {
        pf::message_box(dlg, "The units cannot move there: a place would lie outside the map's numbers.",
                        "Quillmoor", pf::Icon::Information);
        return 1; // the dialog stays open
    }
    return EndEditDialog(dlg);
}

Shown& ShownOf(pf::Win dlg) {
    return *static_cast<Shown*>(SessionOf(dlg).units_shown.get());
}

} // namespace

int EDITUNITSDP(pf::Win dlg, pf::Msg msg, int id, int code) {
    (void)code;
    return EditDialogProc(dlg, msg, id, OnInit, OnOk);
}

int OnEditUnits(pf::Win window) {
    Session& s = SessionOf(window);
    std::vector<int> units = SelectedUnits(s);
    if (units.size() < 2) {
        NameStep(s, "Unit Edit");
        return OnUnitsList(window, pf::kNotifyEnter); // one unit: Unit Edit
    }
    NameStep(s, "Edit Units");
    auto shown = std::make_shared<Shown>();
    shown->common = scn::CommonOf(s.doc, units);
    shown->units = std::move(units);
    s.units_shown = shown;
    pf::dialog_box(ModelOf(s), res::kUnitsEditTemplate, window, EDITUNITSDP);
    s.units_shown.reset(); // the units keep their places: the selection stays theirs
    return 1;
}
