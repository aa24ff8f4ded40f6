// ReadScnFile over the document's reader, and the frame of LoadListBox round
// the order-of-battle listing.
#include "editor/readscn.h"

#include "editor/mainview.h"
#include "editor/oob_list.h"
#include "editor/state.h"
#include "platform/backend.h"
#include "scenario/check_rules.h"
#include "scenario/file_io.h"
#include "scenario/reader.h"

#include <functional>

namespace {

void tell(pf::Win window, const std::string& text) {
    pf::message_box(window, text, "Quillmoor", pf::Icon::Information);
}

// Asked once the file is read and before anything of it is taken: a file
// whose header is no scenario's (an order-of-battle file chosen by
// mistake), or with lines that the reader split. The work's window and
// cursor stand aside while the user answers.
bool open_anyway(pf::Win window, const std::string& path, pf::Progress* progress) {
    Session& ses = SessionOf(window);
    const std::string name = path.substr(path.rfind('/') + 1);
    if (progress)
        progress->hold();
    else
        pf::restore_cursor(ModelOf(ses), ses.hcursor);
    const bool yes = pf::message_box(window, name + " does not look like a scenario file. Open it anyway?",
                                     "Quillmoor", pf::Icon::Question, pf::Buttons::YesNo) == pf::kResYes;
    if (progress)
        progress->resume();
    else
        ses.hcursor = pf::set_cursor(ModelOf(ses), pf::Cursor::Wait);
    return yes;
}

} // namespace

int ReadScnFile(pf::Win window) {
    Session& ses = SessionOf(window);
    return ReadScnFile(window, ses.szScnFile, ses.szDir, false);
}

int ReadScnFile(pf::Win window, const std::string& path, const std::string& dir, bool quiet_missing,
                pf::Progress* progress) {
    Session& ses = SessionOf(window);
    std::function<bool(double)> step;
    if (progress)
        step = [progress](double read) { return progress->step(read); };
    const scn::OpenReport r = scn::OpenScenario(
        path, ses.doc, scn::Voice::Box,
        [&](const scn::ReadNotes& n) { return !scn::NotAScenario(n) || open_anyway(window, path, progress); },
        step);
    if (progress)
        progress->hold(); // what is left is short, and may tell the user something
    if (!r.opened()) {
        const bool quiet = r.outcome == scn::OpenReport::Outcome::Declined ||
                           r.outcome == scn::OpenReport::Outcome::Stopped ||
                           (quiet_missing && r.outcome == scn::OpenReport::Outcome::Missing);
        if (!quiet)
            tell(window, r.error);
        return 0;
    }
    scn::DocSetFile(ses.doc, path, 1, dir, {}, r.stamp);
    if (ses.doc.notes.header_complete)
        SetCaption(window, path, false);
    for (const std::string& text : scn::InterruptedSavesTexts(path, r.interrupted, scn::Voice::Box))
        tell(window, text);
    return 1;
}

int LoadListBox(pf::Win window, pf::Win list, int id, int side, pf::TextReader* file) {
    (void)list; // the model repaints the list control when redraw resumes
    (void)file;
    pf::lb_suspend_redraw(window, id);
    pf::lb_clear(window, id);
    const int result = id == kIdOob ? LoadOobList(window, side) : 1;
    pf::lb_resume_redraw(window, id);
    return result;
}
