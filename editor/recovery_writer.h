// The recovery writer: a worker thread that keeps a copy of the document,
// fed with each change as it is made (the main thread's cost is that of the
// change), and writes it through the safe writer, as Save would with the
// merge of the old file, a moment after the changes while the document has
// unsaved changes. It removes its files when the document has none.
#pragma once

#include "editor/recovery_store.h"
#include "scenario/document.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class RecoveryWriter {
public:
    RecoveryWriter();
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // Starts the thread over a copy of `d`; the files are `base`.scn,
    // `base`.info and, once the map's record changed, `base`.map. `delay_ms`: how long after a change its write begins.
    void start(const scn::Document& d, std::string base, int delay_ms);
    void stop();
    bool running() const { return thread_.joinable(); }

    // The main thread's side, each as cheap as the change it reports.
    void change(const scn::Document& d, const scn::DocChange& c);
    // With unsaved changes the files are written; without, removed.
    void set_modified(bool modified, const RecoveryInfo& info);
    // Writes now when there are unsaved changes and waits for it; true when
    // the files are on disk (or there was nothing to write).
    bool flush();

    // Failed writes since start, and the reason of the last one.
    int failures() const { return failures_.load(); }
    std::string last_error() const;
    // Written files so far (for tests and figures).
    int writes() const { return writes_.load(); }
    // For tests: every write fails with this errno (0: none).
    void fail_with(int err) { fail_errno_.store(err); }

private:
    struct Message;
    void run();
    void apply(Message& m);
    bool write_files();
    bool write_map(const std::string& path, std::string& error);
    void post(Message m);

    std::thread thread_;
    mutable std::mutex mu_;
    std::condition_variable wake_, flushed_;
    std::deque<std::unique_ptr<Message>> queue_;
    bool stopping_ = false;
    int flush_asked_ = 0, flush_done_ = 0;
    bool flush_ok_ = true;
    std::string error_;
    std::atomic<int> failures_{0}, writes_{0}, fail_errno_{0};

    // Worker-side state.
    scn::Document copy_;
    std::string base_;
    int delay_ms_ = 1000;
    bool modified_ = false;
    bool dirty_ = false; // changes not yet written
    RecoveryInfo info_;
    bool beside_changed_ = false; // the map's record changed since the file was set: `base`.map kept
};
