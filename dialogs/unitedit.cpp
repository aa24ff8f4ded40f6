// The Unit Edit dialog and the Units list commands: a double-click edits the
// entry in place, Del Unit removes it.
#include "dialogs/unitedit.h"

#include "dialogs/dialog_end.h"
#include "editor/dialog.h"
#include "dialogs/edit_units.h"
#include "editor/number_box.h"
#include "editor/selection_commands.h"
#include "editor/selection.h"
#include "editor/state.h"

#include <cstdint>
#include <string>

namespace {

using namespace ids::unit;

// Dir and Loc buttons, clockwise from the top.
constexpr std::int16_t kHexValues[6] = {1, 2, 4, 8, 16, 32};

// The button for a value; a value outside the six checks none (0).
int HexButton(int first, std::int16_t value) {
    for (int i = 0; i < 6; ++i)
        if (value == kHexValues[i]) return first + i;
    return 0;
}

// The value of the checked button; with none checked (a value outside the
// six that nobody changed) the value it was opened with.
std::int16_t HexValue(pf::Win dlg, int first, std::int16_t opened) {
    for (int i = 0; i < 6; ++i)
        if (pf::is_checked(dlg, first + i)) return kHexValues[i];
    return opened;
}

// Read back signed, as the box shows it, so OK keeps what nobody edited.
constexpr NumberBox kNumbers[] = {{kSt, "ST"}, {kFa, "FA"}, {kMv, "MV"}, {kX, "X"}, {kY, "Y"}};

// The dialog's record is the caller's transfer record: its `text` is the
// unit entry the dialog opens on, and OK writes the rebuilt entry there.
std::string OpenedEntry(pf::Win dlg) {
    const UNITREC* pass_unit = DialogRecord<UNITREC>(dlg);
    return pass_unit ? pass_unit->text : std::string();
}

int OnUnitInit(pf::Win dlg) {
    UNITREC u{};
    ParseUnitEntry(OpenedEntry(dlg), u);
    pf::set_item_text(dlg, kName, u.name);
    pf::check_radio(dlg, kDirFirst, kDirFirst + 5, HexButton(kDirFirst, u.dir));
    pf::check_radio(dlg, kLocFirst, kLocFirst + 5, HexButton(kLocFirst, u.loc));
    pf::set_item_int(dlg, kSt, u.st, true);
    pf::set_item_int(dlg, kMv, u.mv, true);
    pf::set_item_int(dlg, kFa, u.fa, true);
    pf::set_item_int(dlg, kX, u.x, true);
    pf::set_item_int(dlg, kY, u.y, true);
    for (int bit = 0; bit < 24; ++bit)
        pf::check_button(dlg, kFlagBoxes[bit], (static_cast<std::uint32_t>(u.flags) >> bit) & 1u);
    return 1;
}

int OnUnitOk(pf::Win dlg) {
    if (!NumberBoxesInRange(dlg, kNumbers)) return 1;
    UNITREC opened{};
    ParseUnitEntry(OpenedEntry(dlg), opened);
    UNITREC u{};
    // The identifier is kept whole: cutting it would rename the unit.
    u.name = pf::get_item_text(dlg, kName);
    u.dir = HexValue(dlg, kDirFirst, opened.dir);
    u.loc = HexValue(dlg, kLocFirst, opened.loc);
    // Bits 24-31 have no box: they stay as they were.
    std::uint32_t flags = static_cast<std::uint32_t>(opened.flags) & 0xFF000000u;
    for (int bit = 0; bit < 24; ++bit)
        if (pf::is_checked(dlg, kFlagBoxes[bit])) flags |= 1u << bit;
    u.flags = static_cast<std::int32_t>(flags);
    u.st = ReadNumberBox(dlg, kSt);
    u.mv = ReadNumberBox(dlg, kMv);
    u.fa = ReadNumberBox(dlg, kFa);
    u.x = ReadNumberBox(dlg, kX);
    u.y = ReadNumberBox(dlg, kY);
    if (UNITREC* pass_unit = DialogRecord<UNITREC>(dlg)) pass_unit->text = FormatUnitEntry(u);
    return EndEditDialog(dlg);
}

} // namespace

int UNITEDITDP(pf::Win dlg, pf::Msg msg, int id, int code) {
    (void)code;
    return EditDialogProc(dlg, msg, id, OnUnitInit, OnUnitOk);
}

int OnUnitsList(pf::Win window, int code) {
    Session& ses = SessionOf(window);
    if (code == pf::kNotifyDelete) return OnDelUnit(window);
    if (code != pf::kNotifyDblClk && code != pf::kNotifyEnter) return 0;
    // Enter on several units edits them all; a double-click edits the one clicked.
    if (code == pf::kNotifyEnter && SelectedCount(ses, scn::List::Units) > 1) return OnEditUnits(window);
    const int index = pf::lb_selected(window, kIdUnits);
    if (index < 0) return 0;
    std::string entry;
    if (pf::lb_text(window, kIdUnits, index, entry) < 0) return 0;
    if (!ses.dpUnitEdit) return 0; // the frame could not make the dialog's instance
    UNITREC pass_unit{};
    pass_unit.text = entry;
    Dialog(window, kTmplUnitEdit, ses.dpUnitEdit, &pass_unit);
    // Put back at the same index, unsorted; after Cancel the text is unchanged.
    if (pass_unit.text != entry) scn::DocReplace(ses.doc, scn::List::Units, index, pass_unit.text);
    pf::lb_select(window, kIdUnits, index);
    return 1;
}

int OnDelUnit(pf::Win window) {
    Session& ses = SessionOf(window);
    if (DelSelection(ses, scn::List::Units)) return 1;
    const int index = pf::lb_selected(window, kIdUnits);
    if (index < 0) return 0;
    scn::DocErase(ses.doc, scn::List::Units, index);
    pf::lb_select(window, kIdUnits, -1);
    return 1;
}
