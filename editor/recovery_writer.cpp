#include "editor/recovery_writer.h"

#include "os/textfile.h"
#include "scenario/file_io.h"

#include <chrono>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <unordered_map>

using Clock = std::chrono::steady_clock;

// One change of the document, copied so that the thread can apply it.
struct RecoveryWriter::Message {
    enum Kind { Change, Modified, Flush } kind = Change;
    scn::ChangeKind change = scn::ChangeKind::Inserted;
    scn::List list = scn::List::Units;
    int index = -1;
    scn::EntryId id = 0;
    std::string text;
    std::optional<pf::ListStore> entries; // Reset
    // Reset of the Reserves: the member lines Save writes back as they were read.
    std::unordered_map<scn::EntryId, std::string> member_lines;
    std::optional<SCNFILE> record;        // Record
    std::string file, dir, merge;         // File
    pf::FileStamp stamp;
    int open = 0;
    bool modified = false;                // Modified
    RecoveryInfo info;
};

RecoveryWriter::RecoveryWriter() = default;
RecoveryWriter::~RecoveryWriter() { stop(); }

void RecoveryWriter::start(const scn::Document& d, std::string base, int delay_ms) {
    stop();
    copy_.scn_file = d.scn_file;
    copy_.units = d.units;
    copy_.reserves = d.reserves;
    copy_.szScnFile = d.szScnFile;
    copy_.ScnFileOpen = d.ScnFileOpen;
    copy_.szDir = d.szDir;
    copy_.merge_file = d.merge_file;
    copy_.stamp = d.stamp;
    copy_.notes.member_lines = d.notes.member_lines;
    copy_.beside.clear();
    beside_changed_ = false;
    base_ = std::move(base);
    delay_ms_ = delay_ms;
    modified_ = dirty_ = false;
    stopping_ = false;
    queue_.clear();
    failures_ = 0;
    writes_ = 0;
    error_.clear();
    thread_ = std::thread([this] { run(); });
}

void RecoveryWriter::stop() {
    if (!thread_.joinable()) return;
    {
        // Set under the lock: otherwise the worker could test its wait condition, miss the flag
        // and then sleep through the notification, and join() would hang.
        std::lock_guard lk(mu_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void RecoveryWriter::post(Message m) {
    {
        std::lock_guard lk(mu_);
        queue_.push_back(std::make_unique<Message>(std::move(m)));
    }
    wake_.notify_one();
}

void RecoveryWriter::change(const scn::Document& d, const scn::DocChange& c) {
    if (!running() || c.kind == scn::ChangeKind::Selected) return;
    Message m;
    m.change = c.kind;
    m.list = c.list;
    m.index = c.index;
    m.id = c.id;
    switch (c.kind) {
    case scn::ChangeKind::Inserted:
    case scn::ChangeKind::Replaced:
    case scn::ChangeKind::Beside: m.text.assign(c.text); break;
    case scn::ChangeKind::Reset: // a whole list: Open, New
        m.entries = scn::Entries(d, c.list);
        if (c.list == scn::List::Reserves) m.member_lines = d.notes.member_lines;
        break;
    case scn::ChangeKind::Record: m.record = d.scn_file; break;
    case scn::ChangeKind::File:
        m.file = d.szScnFile;
        m.open = d.ScnFileOpen;
        m.dir = d.szDir;
        m.merge = d.merge_file;
        m.stamp = d.stamp;
        break;
    default: break;
    }
    post(std::move(m));
}

void RecoveryWriter::set_modified(bool modified, const RecoveryInfo& info) {
    if (!running()) return;
    Message m;
    m.kind = Message::Modified;
    m.modified = modified;
    m.info = info;
    post(std::move(m));
}

bool RecoveryWriter::flush() {
    if (!running()) return false;
    std::unique_lock lk(mu_);
    // Each call waits for its own number: ticket 3 is answered once flush_done_ is 3 or more. The
    // wait below releases mu_, which the worker needs to get there.
    const int ticket = ++flush_asked_;
    wake_.notify_one();
    flushed_.wait(lk, [&] { return flush_done_ >= ticket; });
    return flush_ok_;
}

std::string RecoveryWriter::last_error() const {
    std::lock_guard lk(mu_);
    return error_;
}

void RecoveryWriter::apply(Message& m) {
    if (m.kind == Message::Modified) {
        if (m.modified && !modified_) dirty_ = true; // written once even with no change to come
        modified_ = m.modified;
        info_ = std::move(m.info);
        return;
    }
    if (m.kind != Message::Change) return;
    pf::ListStore& s = scn::Entries(copy_, m.list);
    switch (m.change) {
    case scn::ChangeKind::Inserted: s.insert(m.index, m.text, m.id); break;
    case scn::ChangeKind::Removed: s.erase(m.index); break;
    case scn::ChangeKind::Replaced: s.replace(m.index, m.text); break;
    case scn::ChangeKind::Reset:
        s = std::move(*m.entries);
        if (m.list == scn::List::Reserves) copy_.notes.member_lines = std::move(m.member_lines);
        break;
    case scn::ChangeKind::Record: copy_.scn_file = std::move(*m.record); break;
    case scn::ChangeKind::File:
        copy_.szScnFile = std::move(m.file);
        copy_.ScnFileOpen = m.open;
        copy_.szDir = std::move(m.dir);
        copy_.merge_file = std::move(m.merge);
        copy_.stamp = m.stamp;
        // Another file: its map record is its own ".map" file until changed.
        copy_.beside.clear();
        beside_changed_ = false;
        return; // the file state alone changes nothing that is written
    case scn::ChangeKind::Beside:
        copy_.beside = std::move(m.text);
        beside_changed_ = true;
        break;
    default: return;
    }
    dirty_ = true;
}

namespace {

bool write_text(const std::string& path, const std::string& text, std::string& error) {
    pf::SafeWriter w;
    if (!w.open(path) || !w.write(text) || !w.commit()) {
        error = w.error();
        return false;
    }
    return true;
}

} // namespace

// The map's record beside the copy, once it changed (empty text: the
// picture was taken away); else no file, and the scenario's own ".map"
// file holds it.
bool RecoveryWriter::write_map(const std::string& path, std::string& error) {
    if (beside_changed_) return write_text(path, copy_.beside, error);
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return true;
}

bool RecoveryWriter::write_files() {
    const std::string scn_path = base_ + ".scn";
    std::string error;
    bool ok = true;
    if (const int err = fail_errno_.load()) {
        error = "Could not write " + scn_path + ": " + std::strerror(err);
        ok = false;
    } else if (pf::full_path(copy_.szScnFile) == scn_path) {
        return true; // never on the scenario's own file
    } else {
        RecoveryInfo info = info_;
        info.path = copy_.szScnFile;
        ok = write_text(base_ + ".info", InfoText(info), error);
        if (ok) {
            // As Save writes it: merged with the old file when there is one
            // that can be read and that is still what was read; else
            // without it, rather than not at all.
            scn::SaveRequest request;
            request.target = scn_path;
            request.trouble = scn::SourceTrouble::LeaveOut;
            try {
                const scn::SaveReport r = scn::SaveScenario(copy_, request, scn::Voice::Box);
                ok = r.written && r.durable;
                if (!ok) error = r.cause.empty() ? r.error : r.cause;
                if (ok) ok = write_map(base_ + ".map", error);
            } catch (const std::exception& e) { // a part of the writer failed: the copy is not written
                error = "Could not write " + scn_path + ": " + e.what();
                ok = false;
            }
        }
    }
    if (ok) {
        writes_.fetch_add(1);
    } else {
        std::lock_guard lk(mu_);
        error_ = error;
        failures_.fetch_add(1);
    }
    return ok;
}

void RecoveryWriter::run() {
    std::unique_lock lk(mu_);
    auto drain = [&] {
        std::deque<std::unique_ptr<Message>> taken = std::move(queue_);
        queue_.clear();
        lk.unlock();
        for (auto& m : taken) apply(*m);
        taken.clear(); // freed before the lock is taken again: the editing thread never waits for it
        lk.lock();
    };
    bool on_disk = false;
    bool last_failed = false; // the copy on disk is older than a write that failed
    Clock::time_point dirty_since{};
    for (;;) {
        wake_.wait(lk, [&] { return stopping_ || !queue_.empty() || flush_asked_ > flush_done_; });
        // The wait counts from the first change not on disk while there are
        // unsaved changes.
        const bool was_due = modified_ && dirty_;
        drain();
        if (stopping_) break;
        if (modified_ && dirty_ && !was_due) dirty_since = Clock::now();
        // Changes that come meanwhile go into the same write.
        const auto due = dirty_since + std::chrono::milliseconds(delay_ms_);
        while (modified_ && dirty_ && !stopping_ && flush_asked_ == flush_done_ && Clock::now() < due) {
            wake_.wait_until(lk, due, [&] { return stopping_ || !queue_.empty() || flush_asked_ > flush_done_; });
            drain();
        }
        if (stopping_) break;
        // A flush writes whatever is not on disk, a failed write included.
        if (flush_asked_ > flush_done_ && modified_ && (!on_disk || last_failed)) dirty_ = true;
        bool ok = true;
        if (modified_ && dirty_) {
            lk.unlock();
            ok = write_files();
            lk.lock();
            dirty_ = false; // a failed write is tried again at the next change or flush
            on_disk = on_disk || ok;
            last_failed = !ok;
        } else if (!modified_ && on_disk) {
            lk.unlock();
            RemoveRunFiles(std::filesystem::path(base_).parent_path().string(),
                           std::filesystem::path(base_).filename().string(), false);
            lk.lock();
            on_disk = false;
            last_failed = false;
        }
        if (flush_asked_ > flush_done_) {
            flush_done_ = flush_asked_;
            flush_ok_ = ok && (!modified_ || on_disk);
            flushed_.notify_all();
        }
    }
    // Nobody waits for a flush that can no longer come.
    flush_done_ = flush_asked_;
    flush_ok_ = false;
    flushed_.notify_all();
}
