// A new scenario, and the header controls of the main window.
#include "editor/mainview.h"

#include "editor/number_box.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "editor/windows.h"
#include "platform/backend.h"
#include "platform/placement.h"

#include <cstdint>

int NewScn(pf::Win window) {
    Session& ss = SessionOf(window);
    QuietChanges quiet(ss); // a new scenario starts an empty history
    ss.doc.notes = scn::ReadNotes{}; // a new scenario was read from no file
    scn::DocSetFile(ss.doc, "", 0, ss.szDir);
    SCNFILE s = ss.scn_file;
    ScnDefaults(s); // the objective slots themselves stay as they are
    scn::DocSetRecord(ss.doc, s, scn::Field::All);
    scn::DocClear(ss.doc, scn::List::Units);
    scn::DocClear(ss.doc, scn::List::Reserves);
    SetCaption(window, "NONAME.SCN", false);
    ResetHistory(ss, true);
    return 1;
}

namespace {

void show_unsigned(pf::Win window, int id, std::int16_t v) {
    pf::set_item_int(window, id, static_cast<std::uint16_t>(v), false);
}

// The First Turn button of side and phase; 0 when the phase has none.
int first_turn_button(std::int16_t side, std::int16_t phase) {
    if (phase < 0 || phase > 2)
        return 0;
    return (side == 0 ? kIdUnionMove : kIdUnionMove + 3) + phase;
}

} // namespace

int LoadMainData(pf::Win window) {
    // The boxes report every change; the copy keeps the record they show
    // while each box is filled. What they store back is no step.
    QuietChanges quiet(SessionOf(window));
    const SCNFILE s = SessionOf(window).scn_file;
    pf::set_item_text(window, kIdTitle, s.title);
    show_unsigned(window, kIdYear, s.year);
    show_unsigned(window, kIdMonth, s.month);
    show_unsigned(window, kIdDay, s.day);
    show_unsigned(window, kIdHour, s.hour);
    show_unsigned(window, kIdMinute, s.minute);
    show_unsigned(window, kIdTurns, s.turns);
    pf::check_radio(window, kIdUnionMove, kIdRebOffFire, first_turn_button(s.first_side, s.first_phase));
    return 1;
}

namespace {

struct HeaderBox {
    int id;
    const char* name;
    std::int16_t SCNFILE::*field;
};

constexpr HeaderBox kHeaderBoxes[] = {
    {kIdMonth, "Month", &SCNFILE::month},   {kIdDay, "Day", &SCNFILE::day},
    {kIdYear, "Year", &SCNFILE::year},      {kIdHour, "Hour", &SCNFILE::hour},
    {kIdMinute, "Minute", &SCNFILE::minute}, {kIdTurns, "Turns", &SCNFILE::turns},
};

const HeaderBox* header_box(int id) {
    for (const HeaderBox& b : kHeaderBoxes)
        if (b.id == id)
            return &b;
    return nullptr;
}

void ShowCaption(pf::Win window, bool unsaved) {
    if (!pf::is_window(window)) return;
    const std::string& caption = SessionOf(window).caption;
    if (caption.empty()) return;
    const std::string text = unsaved ? caption + " *" : caption;
    if (pf::window_text(window) != text) pf::set_window_text(window, text);
}

} // namespace

void SetCaption(pf::Win window, const std::string& name, bool unsaved) {
    Session& s = SessionOf(window);
    const bool renamed = s.caption != name;
    s.caption = name;
    ShowCaption(window, unsaved);
    if (renamed) ShowWindowList(s.app); // every Window menu names it
}

void ShowUnsavedMark(pf::Win window) {
    if (const Session* s = FindSession(window)) ShowCaption(window, DocumentModified(*s));
}

void PlaceOwnedWindow(pf::Win dlg, bool placed, const pf::Place& saved) {
    if (placed)
        pf::set_window_place(dlg, pf::onto_screen(saved, pf::screens(*dlg.model())));
    else
        pf::place_beside_owner(dlg);
}

bool RememberPlace(pf::Win dlg, pf::Place& saved) {
    pf::Place p;
    if (!pf::is_window(dlg) || !pf::window_place(dlg, p) || p.w <= 0 || p.h <= 0) return false;
    saved = p;
    return true;
}

bool IsHeaderNumberBox(int id) { return header_box(id) != nullptr; }

std::int16_t& HeaderNumberField(SCNFILE& s, int id) { return s.*header_box(id)->field; }

bool CheckHeaderNumberBox(pf::Win window, int id) {
    const HeaderBox* b = header_box(id);
    if (!b || !NumberBoxOutOfRange(window, id))
        return true;
    Session& s = SessionOf(window);
    {
        QuietChanges quiet(s); // the box shows the record again: no change, no step
        show_unsigned(window, id, s.scn_file.*b->field);
    }
    if (!s.app.ending) // ended from outside: nobody would answer
        TellNumberRange(window, b->name);
    return false;
}

bool CheckFocusedHeaderBox(pf::Win window) {
    const pf::Win f = window ? pf::focus(*window.model()) : pf::Win();
    if (!f || pf::parent_of(f) != window)
        return true;
    return CheckHeaderNumberBox(window, pf::item_id(f));
}

void HeaderBoxLeft(pf::Win dlg, int id) {
    const Session* s = FindSession(dlg);
    if (s && dlg == s->hwndMain && IsHeaderNumberBox(id))
        CheckHeaderNumberBox(dlg, id);
}
