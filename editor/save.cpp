// OnSaveFile over the document's writer.
#include "editor/save.h"

#include "editor/changes_window.h"
#include "editor/files.h"
#include "editor/mainview.h"
#include "editor/recent.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "os/textfile.h"
#include "platform/backend.h"
#include "scenario/saved_line.h"
#include "scenario/writer.h"

#include <optional>
#include <sys/stat.h>

namespace {

void tell(pf::Win window, const std::string& text) {
    pf::message_box(window, text, "Quillmoor", pf::Icon::Information);
}

// The file the scenario was read from can no longer be read (deleted,
// moved): asks whether to save without the sections of it that the editor
// does not show, rather than not at all.
bool save_without_old_sections(pf::Win window, const std::string& why) {
    Session& ses = SessionOf(window);
    const std::string text = "Could not open scn file " + ses.szScnFile + "\n" + why +
                             "\nSave without the sections of it that the editor does not show?";
    return pf::message_box(window, text, "Quillmoor", pf::Icon::Question, pf::Buttons::YesNo) ==
           pf::kResYes;
}

// The file Save merges with is no longer what was read or last saved (another
// program changed it): asks whether to save over it all the same.
bool still_as_read_or_asked(pf::Win window) {
    Session& ses = SessionOf(window);
    const pf::FileStamp& stamp = ses.doc.stamp;
    if (!stamp.known || pf::CheckStamp(scn::MergeSource(ses.doc), stamp) != pf::StampCheck::Changed)
        return true;
    const std::string text = ses.szScnFile + " was changed by another program since it was opened. Save over it, "
                                         "carrying over the later sections as they are now?";
    pf::restore_cursor(ses.hcursor);
    const bool yes = pf::message_box(window, text, "Quillmoor", pf::Icon::Question, pf::Buttons::YesNo) ==
                     pf::kResYes;
    ses.hcursor = pf::set_cursor(pf::Cursor::Wait);
    return yes;
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
        return a == b;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Writes the whole new file; false with the user told when a step failed.
// `stamp` gets what the new file holds.
bool write_scenario(pf::Win window, const std::string& target, pf::FileStamp& stamp) {
    Session& ses = SessionOf(window);
    // A line the reader would split is never written: nothing is touched.
    if (std::optional<scn::LongLine> too_long = scn::FirstLongLine(ses.doc)) {
        tell(window, scn::LongLineMessage(*too_long));
        return false;
    }
    pf::TextReader old;
    bool merge = ses.ScnFileOpen != 0;
    if (merge && !old.open(scn::MergeSource(ses.doc))) {
        if (!save_without_old_sections(window, old.reason()))
            return false;
        merge = false;
    } else if (merge && same_file(target, ses.szScnFile) && !still_as_read_or_asked(window)) {
        return false;
    }
    pf::SafeWriter out;
    if (!out.open(target)) {
        tell(window, "Could not open new file\n" + out.error());
        return false;
    }
    scn::SourceOf<pf::TextReader> old_lines(old);
    scn::SinkOf<pf::SafeWriter> sink(out);
    const scn::WriteResult r = scn::WriteScenario(ses.doc, merge ? &old_lines : nullptr, sink);
    if (r == scn::WriteResult::OldReadError) {
        out.abort();
        const std::string& from = scn::MergeSource(ses.doc);
        tell(window, old.changed() ? from + " changed while it was read\nThe file was not saved."
                                   : "Could not read scn file " + from + "\n" + old.reason() +
                                         "\nThe file was not saved.");
        return false;
    }
    old.close();
    if (!out.commit()) {
        if (!out.replaced()) {
            tell(window, "Could not save the file\n" + out.error());
            return false;
        }
        // The new file is in place; only its name may not yet be on disk.
        tell(window, "The file was saved, but may not survive a power loss.\n" + out.error());
    }
    if (!out.note().empty())
        tell(window, out.note());
    stamp = out.stamp();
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
    } else {
        target = ses.szScnFile;
    }
    ses.hcursor = pf::set_cursor(pf::Cursor::Wait);
    pf::FileStamp written;
    bool ok = write_scenario(window, target, written);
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
    pf::restore_cursor(ses.hcursor);
    return ok ? 1 : 0;
}
