// The Objectives dialog. While it is open the objectives live only in its
// sorted list, which takes at most kMaxObj of them; OK stores them in list
// order.
#include "dialogs/objectives.h"

#include "dialogs/dialog_end.h"
#include "editor/state.h"
#include "platform/backend.h"
#include "scenario/lines.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using namespace ids::obj;

// The box is read unsigned and then narrowed, so 65535 comes back as -1.
std::int16_t ReadBox(pf::Win dlg, int id) {
    return static_cast<std::int16_t>(pf::get_item_uint(dlg, id));
}

int OnObjInit(pf::Win dlg) {
    Session& ses = SessionOf(dlg);
    int n = ses.scn_file.num_obj;
    if (n > kMaxObj) n = kMaxObj; // never read past the array
    for (int i = 0; i < n; ++i) pf::lb_append(dlg, kList, FormatObjEntry(ses.scn_file.obj[i]));
    if (ses.obj_start) {
        // As the boxes read numbers back: the 16-bit pattern, so a negative hex stays itself.
        pf::set_item_int(dlg, kX, static_cast<std::uint16_t>(ses.obj_start->first), false);
        pf::set_item_int(dlg, kY, static_cast<std::uint16_t>(ses.obj_start->second), false);
        ses.obj_start.reset();
    }
    return 1;
}

int OnAddObj(pf::Win dlg) {
    // A 21st would be dropped at OK: refused here, where it is typed.
    if (pf::lb_count(dlg, kList) >= kMaxObj) {
        pf::message_box(dlg, "A scenario holds at most 20 objectives.", "Quillmoor", pf::Icon::Information,
                        pf::Buttons::Ok);
        return 1;
    }
    OBJECTIVE o{};
    o.x = ReadBox(dlg, kX);
    o.y = ReadBox(dlg, kY);
    o.value = ReadBox(dlg, kValue);
    o.side = pf::is_checked(dlg, kUnion) ? 0 : 1;
    pf::lb_append(dlg, kList, FormatObjEntry(o));
    return 1;
}

int OnDelObj(pf::Win dlg) {
    const int index = pf::lb_selected(dlg, kList);
    if (index >= 0) {
        pf::lb_delete(dlg, kList, index);
        // With the selection cleared, pressing Delete again removes nothing until another entry is
        // picked.
        pf::lb_select(dlg, kList, -1);
    }
    return 1;
}

int OnObjOk(pf::Win dlg) {
    Session& ses = SessionOf(dlg);
    SCNFILE s = ses.scn_file;
    const int n = pf::lb_count(dlg, kList);
    int stored = 0;
    for (int i = 0; i < n && i < kMaxObj; ++i) {
        std::string entry;
        if (pf::lb_text(dlg, kList, i, entry) < 0) break;
        OBJECTIVE o{};
        ParseObjEntry(entry, o);
        s.obj[i] = o;
        ++stored;
    }
    s.num_obj = static_cast<std::int16_t>(stored);
    if (!scn::SameRecord(s, ses.scn_file))
        scn::DocSetRecord(ses.doc, s, scn::Field::Objectives);
    return EndEditDialog(dlg);
}

} // namespace

int OBJDP(pf::Win dlg, pf::Msg msg, int id, int code) {
    (void)code;
    switch (msg) {
    case pf::Msg::InitDialog:
        return OnObjInit(dlg);
    case pf::Msg::Command:
        switch (id) {
        case kAddObj: return OnAddObj(dlg);
        case kDelObj: return OnDelObj(dlg);
        case kOk: return OnObjOk(dlg);
        case kCancel: return EndEditDialog(dlg);
        default: return 0;
        }
    case pf::Msg::Close:
        return EndEditDialog(dlg);
    default:
        return 0;
    }
}
