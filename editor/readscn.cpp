// ReadScnFile and LoadListBox over the document's reader.
#include "editor/readscn.h"

#include "editor/mainview.h"
#include "editor/oob_list.h"
#include "editor/state.h"
#include "platform/backend.h"
#include "scenario/reader.h"

namespace {

void tell(pf::Win window, const std::string& text) {
    pf::message_box(window, text, "Quillmoor", pf::Icon::Information);
}

} // namespace

int ReadScnFile(pf::Win window) {
    pf::TextReader f;
    if (!f.open(szScnFile)) {
        tell(window, "Could not open scn file\n" + f.reason());
        return 0;
    }
    scn::DocSetFile(editor.doc, szScnFile, 1, szDir);
    scn::SourceOf<pf::TextReader> in(f);
    if (scn::ReadScenario(in, editor.doc) == scn::ReadResult::ReadError) {
        tell(window, "Could not read scn file\n" + szScnFile + "\n" + f.reason());
        return 0;
    }
    if (editor.doc.notes.header_complete)
        SetCaption(window, szScnFile, false);
    return 1;
}

int LoadListBox(pf::Win window, pf::Win list, int id, int side, pf::TextReader* file) {
    (void)list; // the model repaints the list control when redraw resumes
    pf::lb_suspend_redraw(window, id);
    int result = 1;
    if ((id == kIdUnits || id == kIdReserves) && file) {
        scn::SourceOf<pf::TextReader> in(*file);
        auto read = id == kIdUnits ? scn::ReadUnitSection : scn::ReadReserveSection;
        result = read(in, editor.doc, lastfileline) == scn::ReadResult::Ok ? 1 : 0;
    } else if (id == kIdOob) {
        pf::lb_clear(window, id);
        result = LoadOobList(window, side);
    } else {
        pf::lb_clear(window, id);
    }
    pf::lb_resume_redraw(window, id);
    return result;
}
