// OnSaveFile over the scenario core's Save: the file dialog, the questions
// and the message boxes.
#include "editor/save.h"

#include "editor/changes_window.h"
#include "editor/files.h"
#include "editor/map_picture.h"
#include "editor/mainview.h"
#include "editor/recent.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "platform/backend.h"
#include "scenario/file_io.h"

namespace {

void tell(pf::Win window, const std::string& text) {
    pf::message_box(window, text, "Quillmoor", pf::Icon::Information);
}

// A question of Save (the file it merges with cannot be read, or another
// program changed it), asked with the busy cursor put away.
bool asked_yes(pf::Win window, const std::string& question) {
    Session& ses = SessionOf(window);
    pf::restore_cursor(ModelOf(ses), ses.hcursor);
    const bool yes = pf::message_box(window, question, "Quillmoor", pf::Icon::Question, pf::Buttons::YesNo) ==
                     pf::kResYes;
    ses.hcursor = pf::set_cursor(ModelOf(ses), pf::Cursor::Wait);
    return yes;
}

// Writes the whole new file; false with the user told when a step failed.
// `stamp` gets what the new file holds.
bool write_scenario(pf::Win window, const std::string& target, pf::FileStamp& stamp) {
    Session& ses = SessionOf(window);
    scn::SaveRequest request;
    request.target = target;
    request.trouble = scn::SourceTrouble::Ask;
    request.ask = [window](const std::string& question) { return asked_yes(window, question); };
    const scn::SaveReport r = scn::SaveScenario(ses.doc, request, scn::Voice::Box);
    if (!r.error.empty())
        tell(window, r.error);
    if (!r.written)
        return false;
    if (!r.note.empty())
        tell(window, r.note);
    stamp = r.stamp;
    return true;
}

} // namespace

int OnSaveFile(pf::Win window, int save_as) {
    Session& ses = SessionOf(window);
    std::string target;
    bool ask = ses.szScnFile.empty() || save_as == 1;
    if (ask) {
        if (!FileDialog(window, target, kPathMax, ScenarioFilters(), 1))
            return 0;
        target = SessionPath(ses, target); // a typed name is in the scenario's folder
    } else {
        target = ses.szScnFile;
    }
    ses.hcursor = pf::set_cursor(ModelOf(ses), pf::Cursor::Wait);
    pf::FileStamp written;
    const std::string was = ses.szScnFile;
    bool ok = write_scenario(window, target, written);
    if (ok) MapPictureSaved(ses, window, was, target); // before the new name reaches the map
    // The file written holds every section now: later saves merge with it.
    if (ok && (ask || !ses.doc.merge_file.empty()))
        scn::DocSetFile(ses.doc, target, 1, ses.szDir);
    if (ok) {
        scn::DocSetStamp(ses.doc, written);
        SetCaption(window, ses.szScnFile, false);
        MarkSaved(ses);
        ChangesSaved(ses);
        NoteRecent(window, ses.szScnFile);
    }
    pf::restore_cursor(ModelOf(ses), ses.hcursor);
    return ok ? 1 : 0;
}
