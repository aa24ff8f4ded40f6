// The editor's records, their one definition, and their reset.
#include "editor/state.h"

#include "editor/changes_window.h"
#include "editor/check_window.h"
#include "editor/mainview.h"
#include "editor/undo.h"
#include "editor/map_window.h"
#include "os/textfile.h"

EditorState editor;
FrameState frame;

void SetOobFile(const std::string& name) {
    editor.File_OOB = name;
    editor.oob_path = pf::full_path(name);
    editor.oob_path_of = name;
}

const std::string& OobPath() {
    if (editor.oob_path.empty() || editor.oob_path_of != editor.File_OOB)
        SetOobFile(editor.File_OOB);
    return editor.oob_path;
}

void ResetEditor() {
    MapForget();
    scn::DocReset(editor.doc);
    editor.doc.observers.clear();
    editor.history = scn::History{};
    // Member by member: the document keeps its place, which the lists and
    // the references above point into.
    editor.File_OOB = "MAIN.OOB";
    editor.oob_path.clear();
    editor.oob_path_of.clear();
    editor.curr_oob_unit.clear();
    editor.curr_oob_type = 0;
    editor.curr_oob_st = 0;
    editor.pass_unit = UNITREC{};
    editor.rsv_hdr = RSVHDR{};
    editor.hcursor = 0;
    editor.clock = pf::steady_seconds;
    editor.map = MapSettings{};
    editor.recent.clear();
    editor.recent_changed = false;
    editor.caption.clear();
    editor.check_place = {};
    editor.check_placed = false;
    pf::Model* model = frame.model; // the model is its owner's, not a record of the editor
    frame = FrameState{};
    frame.model = model;
    ResetCheckWindow();
    ResetChangesWindow();
    editor.diffwin_placed = false;
    editor.diffwin = pf::Place{};
    BindDocumentLists();
    BindHistory();
    BindHeaderBoxes();
}
