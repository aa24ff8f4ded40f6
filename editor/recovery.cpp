// The editor's side of the recovery file: the writer fed from the document,
// told when there are unsaved changes, and the question at start-up.
#include "editor/recovery.h"

#include "editor/mainview.h"
#include "editor/recovery_store.h"
#include "editor/recovery_writer.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "editor/unsaved.h"
#include "os/filelock.h"
#include "os/textfile.h"
#include "platform/backend.h"
#include "scenario/file_io.h"

#include <ctime>

struct Recovery;
namespace {
void Stop(Recovery& r, bool remove_files);
} // namespace

// One window's run: its writer, its files and their lock.
struct Recovery {
    explicit Recovery(Session& owner) : s(owner) {}
    // The session closes without the user: its files stay as they are.
    ~Recovery() { Stop(*this, false); }
    Recovery(const Recovery&) = delete;
    Recovery& operator=(const Recovery&) = delete;

    Session& s;
    RecoveryWriter writer;
    std::string folder, name;
    int lock_fd = -1;
    int token = 0;
    bool told = false;    // a failed write was told
    bool restored = false;
    RecoveryInfo adopted; // the restored recovery: when its editing began, the runs it holds
};

namespace {

Recovery& rec(Session& s) {
    if (!s.recovery) s.recovery = std::make_shared<Recovery>(s);
    return *s.recovery;
}

std::string base(Session& s) { return rec(s).folder + "/" + rec(s).name; }

void Tell(pf::Win window, const std::string& text) {
    pf::message_box(window, text, "Quillmoor", pf::Icon::Information);
}

void RemoveAdopted(Recovery& r) {
    if (!r.restored) return;
    for (const std::string& t : r.adopted.took) RemoveRunFiles(r.folder, t, true);
    r.restored = false;
    r.adopted = RecoveryInfo{};
}

void ModifiedChanged(Session& s, bool modified) {
    Recovery& r = rec(s);
    if (!r.writer.running()) return;
    RecoveryInfo info;
    if (modified) {
        info.began = r.restored ? r.adopted.began : std::time(nullptr);
        if (r.restored) info.took = r.adopted.took;
    }
    r.writer.set_modified(modified, info);
    if (!modified) RemoveAdopted(r); // saved or dropped: the restored files are done with
}

void Stop(Recovery& r, bool remove_files) {
    r.writer.stop();
    scn::DocUnobserve(r.s.doc, r.token);
    r.token = 0;
    if (r.name.empty()) return;
    if (remove_files) {
        RemoveRunFiles(r.folder, r.name, false);
        RemoveAdopted(r);
    }
    pf::release_locked_file(r.lock_fd);
    r.lock_fd = -1;
    // The lock file goes with a run that leaves nothing; one that leaves a
    // recovery file is known as ended by its lock no longer being held.
    if (remove_files) RemoveRunFiles(r.folder, r.name, true);
    r.name.clear();
}

std::string When(std::time_t t) {
    char buf[32];
    std::tm tm{};
    localtime_r(&t, &tm);
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return buf;
}

// Reads the recovery file as Open reads a file, into a scenario named as
// the recovered one, changed and unsaved. False when it could not be read
// (the user is told; the file stays).
bool Restore(pf::Win window, const RecoveryRun& run) {
    if (!AskSaveChanges(window)) return false;
    Session& ses = SessionOf(window);
    pf::Handle& hcursor = ses.hcursor;
    hcursor = pf::set_cursor(ModelOf(ses), pf::Cursor::Wait);
    scn::OpenReport read;
    {
        QuietChanges quiet(ses);
        read = scn::OpenScenario(run.scn(), ses.doc, scn::Voice::Box);
    }
    if (!read.opened()) {
        pf::restore_cursor(ModelOf(ses), hcursor);
        Tell(window, "The recovery file could not be read:\n" + run.scn() + "\nIt is kept as it is.");
        return false;
    }
    const std::string& name = run.info.path;
    std::string dir = ses.szDir;
    if (!name.empty()) {
        dir = name.substr(0, name.rfind('/') + 1) + ".";
    }
    // Save writes the scenario's own file, merging with what the recovery holds.
    if (name.empty())
        scn::DocSetFile(ses.doc, name, 0, dir);
    else
        scn::DocSetFile(ses.doc, name, 1, dir, run.scn(), read.stamp);
    // The map's picture and fit as they were, when they had changed.
    if (std::string beside; ReadRunMap(run, beside)) {
        QuietChanges quiet(ses);
        ses.picture_of = ses.szScnFile;
        scn::DocSetBeside(ses.doc, std::move(beside));
    }
    SetCaption(window, name.empty() ? "NONAME.SCN" : name, true);
    LoadMainData(window);
    Recovery& r = rec(ses);
    RemoveAdopted(r);
    r.restored = true;
    r.adopted.began = run.info.began ? run.info.began : std::time(nullptr);
    r.adopted.took = run.info.took;
    r.adopted.took.push_back(run.name);
    ResetHistory(ses, false);
    pf::restore_cursor(ModelOf(ses), hcursor);
    return true;
}

// The main window in front, else `fallback` while it is open.
pf::Win FrontWindow(AppShared& app, pf::Win fallback) {
    for (const auto& each : app.sessions)
        if (each->hwndMain && pf::is_window(each->hwndMain)) return each->hwndMain;
    return pf::is_window(fallback) ? fallback : pf::Win();
}

// A new scenario nobody has changed: a restore there loses nothing.
bool Untouched(const Session& s) { return s.szScnFile.empty() && !DocumentModified(s); }

// Into the front window when it is untouched, else into a new one, which
// goes again when the file cannot be read.
void RestoreInItsWindow(pf::Win front, const RecoveryRun& run, const std::function<pf::Win()>& new_window) {
    if (Untouched(SessionOf(front))) {
        Restore(front, run);
        return;
    }
    const pf::Win made = new_window ? new_window() : pf::Win();
    if (!made) {
        Tell(front, "Could not create window.\nThe unsaved changes are kept for the next start.");
        return;
    }
    if (!Restore(made, run) && pf::is_window(made)) pf::destroy_window(made);
}

} // namespace

void StartRecovery(Session& s) {
    Recovery& r = rec(s);
    Stop(r, true);
    r.told = r.restored = false;
    r.adopted = RecoveryInfo{};
    r.folder = RecoveryFolder();
    r.name = NewRunName(r.folder, std::time(nullptr), r.lock_fd);
    r.writer.fail_with(0);
    r.writer.start(s.doc, base(s), s.app.recovery_delay_ms);
    Recovery* self = &r;
    r.token = scn::DocObserve(s.doc, [self](const scn::Document& d, const scn::DocChange& c) {
        self->writer.change(d, c);
    });
    OnModifiedChange(s, ModifiedChanged);
    if (DocumentModified(s)) ModifiedChanged(s, true);
}

void EndRecovery(Session& s) {
    if (s.recovery) Stop(*s.recovery, true);
}

std::string KeepRecovery(Session& s) {
    if (!s.recovery || !s.recovery->writer.running()) return {};
    Recovery& r = *s.recovery;
    CloseTyping(s);
    if (!DocumentModified(s)) {
        Stop(r, true);
        return {};
    }
    ModifiedChanged(s, true);
    std::string why;
    if (!r.writer.flush()) why = r.writer.last_error();
    Stop(r, false);
    return why;
}

void AbandonRecovery(Session& s) {
    if (s.recovery) Stop(*s.recovery, false);
    s.app.recovery_checked = true;
}

void CheckRecovery(pf::Win window, const std::function<pf::Win()>& new_window) {
    Session& s = SessionOf(window);
    if (s.app.recovery_checked || !s.recovery || !s.recovery->writer.running()) return;
    AppShared& app = s.app;
    app.recovery_checked = true;
    const std::string folder = s.recovery->folder;
    // The runs of this editor's windows are alive: only ended editors' are found.
    for (const RecoveryRun& run : EndedRuns(folder, s.recovery->name)) {
        const pf::Win asking = FrontWindow(app, window);
        if (app.ending || !asking) return;
        const std::string name = run.info.path.empty() ? "NONAME.SCN" : run.info.path;
        const std::string text = "Unsaved changes to " + name + " from " + When(run.info.began) +
                                 " were found. Restore them?";
        switch (pf::message_box(asking, text, "Quillmoor", pf::Icon::Question, pf::Buttons::RestoreLaterDiscard)) {
        case pf::kResYes: RestoreInItsWindow(asking, run, new_window); break;
        case pf::kResDiscard: RemoveRun(folder, run); break;
        default: break; // kept for the next start
        }
    }
}

void TellRecoveryTrouble(pf::Win window) {
    Session* s = FindSession(window);
    if (!s || !s->recovery) return;
    Recovery& r = *s->recovery;
    if (r.told || r.writer.failures() == 0 || !pf::is_window(window)) return;
    r.told = true;
    Tell(window, "The recovery file could not be written:\n" + r.writer.last_error() +
                     "\nEditing goes on; it is tried again at the next change.");
}

void SetRecoveryDelay(AppShared& app, int ms) { app.recovery_delay_ms = ms; }
RecoveryWriter& TheRecoveryWriter(Session& s) { return rec(s).writer; }
std::string RecoveryRunName(Session& s) { return s.recovery ? s.recovery->name : std::string(); }
