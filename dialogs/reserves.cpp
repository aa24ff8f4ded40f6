// The Reserves dialog and the reserve group commands. Every command keeps
// the Reserves list invariant: each header is directly followed by exactly
// `count` member entries.
#include "dialogs/reserves.h"

#include "dialogs/dialog_end.h"
#include "editor/dialog.h"
#include "editor/number_box.h"
#include "editor/selection.h"
#include "editor/selection_commands.h"
#include "editor/state.h"

#include <string>

namespace {

using namespace ids::rsv;
using scn::List;

// The header being edited is rsv_hdr; its `count` is shown nowhere and goes
// back unchanged.

// Read back signed, as the box shows it, so OK keeps what nobody edited.
constexpr NumberBox kNumbers[] = {{kMonth, "Month"}, {kDay, "Day"}, {kYear, "Year"},
                                  {kHour, "Hour"},   {kMinute, "Minute"}, {kX, "X"},
                                  {kY, "Y"},         {kProt, "Prot"}, {kRsvQ, "?"}};

std::int16_t ReadBox(pf::Win dlg, int id) { return ReadNumberBox(dlg, id); }

int OnRsvInit(pf::Win dlg) {
    Session& ses = SessionOf(dlg);
    ses.rsv_hdr = RSVHDR{};
    ParseRsvHdr(ses.pass_unit.text, ses.rsv_hdr);
    pf::set_item_int(dlg, kX, ses.rsv_hdr.x, true);
    pf::set_item_int(dlg, kY, ses.rsv_hdr.y, true);
    pf::set_item_int(dlg, kMonth, ses.rsv_hdr.month, true);
    pf::set_item_int(dlg, kYear, ses.rsv_hdr.year, true);
    pf::set_item_int(dlg, kDay, ses.rsv_hdr.day, true);
    pf::set_item_int(dlg, kHour, ses.rsv_hdr.hour, true);
    pf::set_item_int(dlg, kMinute, ses.rsv_hdr.minute, true);
    pf::set_item_int(dlg, kProt, ses.rsv_hdr.prot, true);
    pf::set_item_int(dlg, kRsvQ, ses.rsv_hdr.rsv_q, true);
    return 1;
}

int OnRsvOk(pf::Win dlg) {
    Session& ses = SessionOf(dlg);
    if (!NumberBoxesInRange(dlg, kNumbers)) return 1;
    ses.rsv_hdr.x = ReadBox(dlg, kX);
    ses.rsv_hdr.y = ReadBox(dlg, kY);
    ses.rsv_hdr.month = ReadBox(dlg, kMonth);
    ses.rsv_hdr.year = ReadBox(dlg, kYear);
    ses.rsv_hdr.day = ReadBox(dlg, kDay);
    ses.rsv_hdr.hour = ReadBox(dlg, kHour);
    ses.rsv_hdr.minute = ReadBox(dlg, kMinute);
    ses.rsv_hdr.prot = ReadBox(dlg, kProt);
    ses.rsv_hdr.rsv_q = ReadBox(dlg, kRsvQ);
    ses.pass_unit.text = FormatRsvHdr(ses.rsv_hdr);
    return EndEditDialog(dlg);
}

// Runs the Reserves dialog on pass_unit.text; false when it cannot run.
bool RunReserveDialog(pf::Win window) {
    Session& ses = SessionOf(window);
    if (!ses.dpReserve) return false; // the frame could not make the dialog's instance
    Dialog(window, kTmplReserve, ses.dpReserve);
    return true;
}

// The selected entry of the Reserves list, when there is one that can be read.
bool SelectedEntry(pf::Win window, int& index, std::string& entry) {
    index = pf::lb_selected(window, kIdReserves);
    if (index < 0) return false;
    return pf::lb_text(window, kIdReserves, index, entry) >= 0;
}

} // namespace

int RESERVEDP(pf::Win dlg, pf::Msg msg, int id, int code) {
    (void)code;
    return EditDialogProc(dlg, msg, id, OnRsvInit, OnRsvOk);
}

int GetRsvHdr(pf::Win window, int index) {
    int result = 1; // only when no header is met, which the invariant excludes
    for (int pos = index;; --pos) {
        std::string entry;
        if (pf::lb_text(window, kIdReserves, pos, entry) < 0) break;
        if (!IsMemberEntry(entry)) {
            result = pos;
            break;
        }
        if (pos <= 0) break;
    }
    return result;
}

void UpdRsvHdr(pf::Win window, int index, std::int16_t delta) {
    Session& ses = SessionOf(window);
    std::string entry;
    if (pf::lb_text(window, kIdReserves, index, entry) < 0) return;
    RSVHDR h{};
    ParseRsvHdr(entry, h);
    int count = h.count + delta;
    if (count < 0) count = 0;
    h.count = static_cast<std::int16_t>(count);
    scn::DocReplace(ses.doc, List::Reserves, index, FormatRsvHdr(h));
}

void DelRsvHdr(pf::Win window, int index) {
    Session& ses = SessionOf(window);
    std::string entry;
    if (pf::lb_text(window, kIdReserves, index, entry) < 0) return;
    RSVHDR h{};
    ParseRsvHdr(entry, h);
    for (int i = 0; i < h.count; ++i) scn::DocErase(ses.doc, List::Reserves, index + 1);
}

int OnReservesList(pf::Win window, int code) {
    Session& ses = SessionOf(window);
    // Delete removes a member as Del Unit does, else a header as Del RSV does.
    if (code == pf::kNotifyDelete) return DelSelection(ses, List::Reserves) || OnDelRsvUnit(window) || OnDelRsv(window);
    if (code != pf::kNotifyDblClk && code != pf::kNotifyEnter) return 0;
    int index;
    std::string entry;
    if (!SelectedEntry(window, index, entry) || IsMemberEntry(entry)) return 0;
    ses.pass_unit.text = entry;
    if (!RunReserveDialog(window)) return 0;
    if (ses.pass_unit.text != entry) scn::DocReplace(ses.doc, List::Reserves, index, ses.pass_unit.text);
    pf::lb_select(window, kIdReserves, index);
    return 1;
}

int OnAddRsv(pf::Win window) {
    Session& ses = SessionOf(window);
    ses.pass_unit.text = kDefaultRsvHdr;
    if (!RunReserveDialog(window)) return 0;
    // Appended however the dialog ended; a new group has no members.
    pf::lb_show(window, kIdReserves, scn::DocAdd(ses.doc, List::Reserves, ses.pass_unit.text));
    return 1;
}

int OnDelRsv(pf::Win window) {
    Session& ses = SessionOf(window);
    int index;
    std::string entry;
    if (!SelectedEntry(window, index, entry) || IsMemberEntry(entry)) return 0;
    if (DelSelection(ses, List::Reserves)) return 1; // whole groups
    DelRsvHdr(window, index);
    scn::DocErase(ses.doc, List::Reserves, index);
    pf::lb_select(window, kIdReserves, -1);
    return 1;
}

int OnAddRsvUnit(pf::Win window) {
    Session& ses = SessionOf(window);
    if (ses.curr_oob_unit.empty() || ses.curr_oob_type == ' ') return 0;
    const int index = pf::lb_selected(window, kIdReserves);
    if (index < 0) return 0;
    const int pos = index + 1;
    scn::DocInsert(ses.doc, List::Reserves, pos, FormatMember(ses.curr_oob_unit));
    UpdRsvHdr(window, GetRsvHdr(window, pos), 1);
    pf::lb_select(window, kIdReserves, pos);
    return 1;
}

int OnDelRsvUnit(pf::Win window) {
    Session& ses = SessionOf(window);
    int index;
    std::string entry;
    if (!SelectedEntry(window, index, entry) || !IsMemberEntry(entry)) return 0;
    if (SelectedMembersOnly(ses) && DelSelection(ses, List::Reserves)) return 1;
    UpdRsvHdr(window, GetRsvHdr(window, index), -1);
    scn::DocErase(ses.doc, List::Reserves, index);
    pf::lb_select(window, kIdReserves, index - 1);
    return 1;
}
