// Picking an element of the order of battle and turning it into a unit.
#include "editor/oob_select.h"

#include "editor/check_window.h"
#include "editor/files.h"
#include "editor/map_window.h"
#include "editor/readscn.h"
#include "editor/state.h"


namespace {

// Both positions count from 0 in the whole list entry, not from the start of its tail.
constexpr std::size_t kTypeAt = 54;   // first character of an entry's tail
constexpr std::size_t kStrengthAt = 56; // third character of the tail
constexpr std::size_t kOobPathSize = kPathMax;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The first word of `text`, leading blanks skipped.
std::string FirstWord(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    std::size_t j = i;
    while (j < text.size() && !IsBlank(text[j]))
        ++j;
    return text.substr(i, j - i);
}

// Keeps the picked entry in the session, where OnAddUnit finds it. With nothing selected, or no
// text to be had, the earlier choice stays.
void TakeSelection(pf::Win window)
{
    Session& ses = SessionOf(window);
    const int index = pf::lb_selected(window, kIdOob);
    if (index == -1)
        return;
    std::string text;
    if (pf::lb_text(window, kIdOob, index, text) == -1)
        return;
    ses.curr_oob_unit = FirstWord(text);
    // A text longer than 56 characters has both positions; a shorter one gets the type 'W' and
    // strength 0.
    if (text.size() > kStrengthAt) {
        ses.curr_oob_type = text[kTypeAt];
        // 48 is the code of '0', so the character '7' (55) gives 7.
        ses.curr_oob_st = static_cast<std::int16_t>(static_cast<signed char>(text[kStrengthAt]) - 48);
    } else {
        ses.curr_oob_type = 'W';
        ses.curr_oob_st = 0;
    }
}

void ListSide(pf::Win window, int side)
{
    LoadListBox(window, pf::get_item(window, kIdOob), kIdOob, side, nullptr);
}

} // namespace

std::string OobUnitEntry(std::string_view id, int st)
{
    // The braces zero the fields not set here, so the entry shows them as zeros.
    UNITREC u{};
    u.name = id;
    u.st = static_cast<std::int16_t>(st);
    return FormatUnitEntry(u);
}

int OnOobList(pf::Win window, int code)
{
    // A double click or Enter posts the command instead of calling OnAddUnit, so the unit is added
    // after this notification has been handled.
    if (code == pf::kNotifySelChange)
        TakeSelection(window);
    else if (code == pf::kNotifyDblClk || code == pf::kNotifyEnter)
        pf::post_command(window, kIdAddUnit);
    return 1;
}

int OnSide(pf::Win window, int side)
{
    Session& ses = SessionOf(window);
    ListSide(window, side);
    // The blank type marks that nothing is chosen from the new side yet: OnAddUnit does nothing
    // until TakeSelection sets a type, though the old unit name is still there.
    ses.curr_oob_type = ' ';
    return 1;
}

int OnAddUnit(pf::Win window)
{
    Session& ses = SessionOf(window);
    if (ses.curr_oob_unit.empty() || ses.curr_oob_type == ' ')
        return 1;
    // The unit added is selected and in view.
    pf::lb_select(window, kIdUnits, scn::DocAdd(ses.doc, scn::List::Units, OobUnitEntry(ses.curr_oob_unit, ses.curr_oob_st)));
    return 1;
}

int OnChangeOob(pf::Win window)
{
    Session& ses = SessionOf(window);
    // The dialog works on a copy, so cancelling leaves File_OOB as it was.
    std::string chosen = ses.File_OOB;
    if (FileDialog(window, chosen, kOobPathSize, OobFilters(), 0) == 0)
        return 1;
    // The new name must be set before ListSide, because LoadOobList takes the path from the
    // session.
    SetOobFile(ses, chosen);
    ListSide(window, 1);
    // The side listed is the side checked.
    pf::check_radio(window, kIdUnion, kIdRebs, kIdUnion);
    CheckOobChanged(ses);
    MapOobChanged(ses);
    return 1;
}
