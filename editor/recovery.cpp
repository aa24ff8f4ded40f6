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

namespace {

struct Recovery {
    RecoveryWriter writer;
    std::string folder, name;
    int lock_fd = -1;
    int token = 0;
    int delay_ms = 1000;
    bool checked = false; // the start-up question was asked (or had no reason)
    bool told = false;    // a failed write was told
    bool restored = false;
    RecoveryInfo adopted; // the restored recovery: when its editing began, the runs it holds
};

Recovery& rec() {
    static Recovery r;
    return r;
}

std::string base() { return rec().folder + "/" + rec().name; }

void Tell(pf::Win window, const std::string& text) {
    pf::message_box(window, text, "Quillmoor", pf::Icon::Information);
}

void RemoveAdopted() {
    Recovery& r = rec();
    if (!r.restored) return;
    for (const std::string& t : r.adopted.took) RemoveRunFiles(r.folder, t, true);
    r.restored = false;
    r.adopted = RecoveryInfo{};
}

void ModifiedChanged(bool modified) {
    Recovery& r = rec();
    if (!r.writer.running()) return;
    RecoveryInfo info;
    if (modified) {
        info.began = r.restored ? r.adopted.began : std::time(nullptr);
        if (r.restored) info.took = r.adopted.took;
    }
    r.writer.set_modified(modified, info);
    if (!modified) RemoveAdopted(); // saved or dropped: the restored files are done with
}

void Stop(bool remove_files) {
    Recovery& r = rec();
    r.writer.stop();
    scn::DocUnobserve(editor.doc, r.token);
    r.token = 0;
    if (r.name.empty()) return;
    if (remove_files) {
        RemoveRunFiles(r.folder, r.name, false);
        RemoveAdopted();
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
    hcursor = pf::set_cursor(EditorModel(), pf::Cursor::Wait);
    scn::OpenReport read;
    {
        QuietChanges quiet;
        read = scn::OpenScenario(run.scn(), editor.doc, scn::Voice::Box);
    }
    if (!read.opened()) {
        pf::restore_cursor(EditorModel(), hcursor);
        Tell(window, "The recovery file could not be read:\n" + run.scn() + "\nIt is kept as it is.");
        return false;
    }
    const std::string& name = run.info.path;
    std::string dir = szDir;
    if (!name.empty()) {
        const std::string own = name.substr(0, name.rfind('/') + 1) + ".";
        if (pf::change_dir(own)) dir = own;
    }
    // Save writes the scenario's own file, merging with what the recovery holds.
    if (name.empty())
        scn::DocSetFile(editor.doc, name, 0, dir);
    else
        scn::DocSetFile(editor.doc, name, 1, dir, run.scn(), read.stamp);
    SetCaption(window, name.empty() ? "NONAME.SCN" : name, true);
    LoadMainData(window);
    Recovery& r = rec();
    RemoveAdopted();
    r.restored = true;
    r.adopted.began = run.info.began ? run.info.began : std::time(nullptr);
    r.adopted.took = run.info.took;
    r.adopted.took.push_back(run.name);
    ResetHistory(false);
    pf::restore_cursor(EditorModel(), hcursor);
    return true;
}

} // namespace

void StartRecovery() {
    Recovery& r = rec();
    Stop(true);
    r.checked = r.told = r.restored = false;
    r.adopted = RecoveryInfo{};
    r.folder = RecoveryFolder();
    r.name = NewRunName(r.folder, std::time(nullptr), r.lock_fd);
    r.writer.fail_with(0);
    r.writer.start(editor.doc, base(), r.delay_ms);
    r.token = scn::DocObserve(editor.doc, [](const scn::Document& d, const scn::DocChange& c) {
        rec().writer.change(d, c);
    });
    static bool listening = false;
    if (!listening) OnModifiedChange(ModifiedChanged);
    listening = true;
    if (DocumentModified()) ModifiedChanged(true);
}

void EndRecovery() { Stop(true); }

std::string KeepRecovery() {
    Recovery& r = rec();
    if (!r.writer.running()) return {};
    CloseTyping();
    if (!DocumentModified()) {
        Stop(true);
        return {};
    }
    ModifiedChanged(true);
    std::string why;
    if (!r.writer.flush()) why = r.writer.last_error();
    Stop(false);
    return why;
}

void AbandonRecovery() {
    Stop(false);
    rec().checked = true;
}

void CheckRecovery(pf::Win window) {
    Recovery& r = rec();
    if (r.checked || !r.writer.running()) return;
    r.checked = true;
    const std::vector<RecoveryRun> runs = EndedRuns(r.folder, r.name);
    if (runs.empty()) return;
    const RecoveryRun& run = runs.front();
    const std::string name = run.info.path.empty() ? "NONAME.SCN" : run.info.path;
    const std::string text = "Unsaved changes to " + name + " from " + When(run.info.began) +
                             " were found. Restore them?";
    switch (pf::message_box(window, text, "Quillmoor", pf::Icon::Question, pf::Buttons::RestoreLaterDiscard)) {
    case pf::kResYes: Restore(window, run); break;
    case pf::kResDiscard: RemoveRun(r.folder, run); break;
    default: break; // kept for the next start
    }
}

void TellRecoveryTrouble(pf::Win window) {
    Recovery& r = rec();
    if (r.told || r.writer.failures() == 0 || !pf::is_window(window)) return;
    r.told = true;
    Tell(window, "The recovery file could not be written:\n" + r.writer.last_error() +
                     "\nEditing goes on; it is tried again at the next change.");
}

void SetRecoveryDelay(int ms) { rec().delay_ms = ms; }
RecoveryWriter& TheRecoveryWriter() { return rec().writer; }
std::string RecoveryRunName() { return rec().name; }
