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

#include <optional>
#include <string>

namespace {

using namespace ids::rsv;
using scn::List;

// The dialog's record is the caller's transfer record: its `text` is the
// header entry the dialog opens on, and OK writes the rebuilt entry there.
// The header's `count` is shown nowhere and goes back unchanged.

// Read back signed, as the box shows it, so OK keeps what nobody edited.
constexpr NumberBox kNumbers[] = {{kMonth, "Month"}, {kDay, "Day"}, {kYear, "Year"},
                                  {kHour, "Hour"},   {kMinute, "Minute"}, {kX, "X"},
                                  {kY, "Y"},         {kProt, "Prot"}, {kRsvQ, "?"}};

std::int16_t ReadBox(pf::Win dlg, int id) { return ReadNumberBox(dlg, id); }

RSVHDR OpenedHeader(pf::Win dlg) {
    RSVHDR h{};
    if (const UNITREC* pass_unit = DialogRecord<UNITREC>(dlg)) ParseRsvHdr(pass_unit->text, h);
    return h;
}

int OnRsvInit(pf::Win dlg) {
    const RSVHDR h = OpenedHeader(dlg);
    pf::set_item_int(dlg, kX, h.x, true);
    pf::set_item_int(dlg, kY, h.y, true);
    pf::set_item_int(dlg, kMonth, h.month, true);
    pf::set_item_int(dlg, kYear, h.year, true);
    pf::set_item_int(dlg, kDay, h.day, true);
    pf::set_item_int(dlg, kHour, h.hour, true);
    pf::set_item_int(dlg, kMinute, h.minute, true);
    pf::set_item_int(dlg, kProt, h.prot, true);
    pf::set_item_int(dlg, kRsvQ, h.rsv_q, true);
    return 1;
}

int OnRsvOk(pf::Win dlg) {
    if (!NumberBoxesInRange(dlg, kNumbers)) return 1;
    RSVHDR h = OpenedHeader(dlg);
    h.x = ReadBox(dlg, kX);
    h.y = ReadBox(dlg, kY);
    h.month = ReadBox(dlg, kMonth);
    h.year = ReadBox(dlg, kYear);
    h.day = ReadBox(dlg, kDay);
    h.hour = ReadBox(dlg, kHour);
    h.minute = ReadBox(dlg, kMinute);
    h.prot = ReadBox(dlg, kProt);
    h.rsv_q = ReadBox(dlg, kRsvQ);
    if (UNITREC* pass_unit = DialogRecord<UNITREC>(dlg)) pass_unit->text = FormatRsvHdr(h);
    return EndEditDialog(dlg);
}

// Runs the Reserves dialog on the header entry `entry`; the entry as OK
// rebuilt it (as given after Cancel), or nothing when it cannot run.
std::optional<std::string> RunReserveDialog(pf::Win window, const std::string& entry) {
    Session& ses = SessionOf(window);
    if (!ses.dpReserve) return std::nullopt; // the frame could not make the dialog's instance
    UNITREC pass_unit{};
    pass_unit.text = entry;
    Dialog(window, kTmplReserve, ses.dpReserve, &pass_unit);
    return pass_unit.text;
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
    const std::optional<std::string> edited = RunReserveDialog(window, entry);
    if (!edited) return 0;
    if (*edited != entry) scn::DocReplace(ses.doc, List::Reserves, index, *edited);
    pf::lb_select(window, kIdReserves, index);
    return 1;
}

int OnAddRsv(pf::Win window) {
    Session& ses = SessionOf(window);
    const std::optional<std::string> header = RunReserveDialog(window, kDefaultRsvHdr);
    if (!header) return 0;
    // Appended however the dialog ended; a new group has no members.
    pf::lb_show(window, kIdReserves, scn::DocAdd(ses.doc, List::Reserves, *header));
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
