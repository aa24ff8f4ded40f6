// File selection and opening of scenario files.
#include "editor/files.h"

#include "editor/mainview.h"
#include "editor/readscn.h"
#include "editor/recent.h"
#include "editor/state.h"
#include "editor/undo.h"


namespace {

constexpr std::size_t kNameBuf = kPathMax; // OnOpenFile's name and full-path buffers

void path_too_long(pf::Win owner, std::size_t max) {
    pf::message_box(owner, "The path is too long: at most " + std::to_string(max) + " characters.",
                    "Quillmoor", pf::Icon::Information);
}

} // namespace

const std::vector<pf::FileFilter>& ScenarioFilters() {
    static const std::vector<pf::FileFilter> list = {{"Scenerio", "*.SCN", "SCN"}, {"All Files", "*.*", ""}};
    return list;
}

const std::vector<pf::FileFilter>& OobFilters() {
    static const std::vector<pf::FileFilter> list = {{"Order Of Battle", "*.OOB", ""},
                                                     {"All Files", "*.*", ""}};
    return list;
}

int FileDialog(pf::Win owner, std::string& buffer, std::size_t size,
               const std::vector<pf::FileFilter>& filters, int mode) {
    Session& ses = SessionOf(owner);
    pf::FileRequest req;
    req.owner = owner;
    req.save = mode == 1;
    req.filters = filters;
    req.filter_index = 0;
    req.initial_dir = ses.szDir;
    req.proposed = buffer;
    req.must_exist = mode != 1;
    req.overwrite_prompt = mode == 1;
    req.hide_readonly = mode != 1;
    if (!pf::file_dialog(req))
        return 0;
    // A path cut to fit would name another file: refuse it instead.
    if (size == 0 || req.chosen.size() > size - 1) {
        path_too_long(owner, size ? size - 1 : 0);
        return 0;
    }
    buffer = req.chosen;
    return 1;
}

void OnCloseFile(pf::Win window) {
    Session& ses = SessionOf(window);
    (void)window;
    scn::DocSetFile(ses.doc, ses.szScnFile, 0, ses.szDir);
}

int OnOpenFile(pf::Win window, const char* name) {
    Session& ses = SessionOf(window);
    std::string chosen;
    if (name) {
        chosen = name;
        if (chosen.size() > kNameBuf - 1) {
            path_too_long(window, kNameBuf - 1);
            return 0;
        }
    } else if (!FileDialog(window, chosen, kNameBuf, ScenarioFilters(), 0)) {
        return 0;
    }
    // The busy cursor and the progress window come when the reading takes long.
    pf::Progress progress(window, "Opening " + chosen.substr(chosen.rfind('/') + 1), ses.app.clock);
    // The full path: a relative name would no longer hold once its
    // directory is current.
    std::string full = SessionPath(ses, chosen);
    if (full.size() > kNameBuf - 1) {
        path_too_long(window, kNameBuf - 1);
        return 0;
    }
    // The directory from its first separator through its last one, and ".".
    const std::string dir = full.substr(0, full.rfind('/') + 1) + ".";
    // A missing file is passed over in silence. The file state and the
    // working folder change only once the file is read: one that cannot be
    // read leaves the scenario shown, and what Save writes over, as it was.
    bool read;
    {
        QuietChanges quiet(ses); // a file read is no step; it starts an empty history
        read = ReadScnFile(window, full, dir, true, &progress) == 1;
    }
    if (read) {
        LoadMainData(window);
        ResetHistory(ses, true);
        NoteRecent(window, full);
        // The lists start at their first entries.
        pf::lb_show(window, kIdUnits, 0);
        pf::lb_show(window, kIdReserves, 0);
    }
    return read ? 1 : 0;
}
