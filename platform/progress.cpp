// The busy cursor and the progress window of work run in steps.
#include "platform/progress.h"

#include "platform/model.h"
#include "resources/ids.h"

#include <algorithm>
#include <chrono>

namespace pf {

namespace {

// Cancel, Escape and the close box end the window; the work sees it ended.
int progress_proc(Win dlg, Msg msg, int id, int) {
    // Nothing is stored here: step() learns of the end from the window's record after pumping
    // messages.
    if ((msg == Msg::Command && (id == ids::kCancel || id == kIdCancel)) || msg == Msg::Close) {
        end_dialog(dlg, kIdCancel);
        return 1;
    }
    return msg == Msg::InitDialog ? 1 : 0;
}

} // namespace

double steady_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The clock is called at once, so it must hold a callable function.
Progress::Progress(Win owner, std::string title, Clock clock)
    : owner_(owner), model_(owner.model()), title_(std::move(title)), clock_(std::move(clock)) {
    start_ = clock_();
}

Progress::~Progress() {
    close_window();
    // busy_ is set only past step()'s check of model_, so model_ is not null here.
    if (busy_) restore_cursor(*model_, cursor_before_);
}

bool Progress::step(double done) {
    // While held or without a model, the work simply goes on: the result is true and the clock is
    // not read.
    if (cancelled_ || held_ || !model_) return !cancelled_;
    const double now = clock_() - start_;
    if (!busy_ && now >= kBusyAfter) {
        cursor_before_ = set_cursor(*model_, Cursor::Wait);
        busy_ = true;
    }
    if (!dlg_ && now >= kWindowAfter) {
        open_window();
        // Set back one interval so that the new window is due in this same step: opened at 1.0,
        // drawn_ becomes 0.95.
        drawn_ = now - kDrawEvery;
    }
    if (dlg_ && now - drawn_ >= kDrawEvery) {
        drawn_ = now;
        show_done(done);
        model::pump_modal(dlg_);
        // Pumping may have ended or removed the window, so its record is looked up afresh.
        const model::WinRec* r = model::rec(dlg_);
        if (!r || r->ended) {
            cancelled_ = true;
            close_window();
        }
    }
    return !cancelled_;
}

void Progress::hold() {
    close_window();
    if (busy_) restore_cursor(*model_, cursor_before_);
    busy_ = false;
    held_ = true;
}

void Progress::resume() {
    held_ = false;
    // Time spent on the question doesn't count: the window returns at the earliest one second
    // after this.
    start_ = clock_();
}

void Progress::open_window() {
    // Read before the dialog opens, as it may take the focus; close_window() hands this value
    // back.
    focus_before_ = focus(*model_);
    dlg_ = model::begin_modal(*model_, ids::kTmplProgress, owner_, progress_proc);
    if (!dlg_) return;
    set_window_text(dlg_, title_);
    shown_ = -1;
}

void Progress::close_window() {
    if (!dlg_) return;
    const Win d = dlg_;
    // Cleared before the window is removed, so a further call finds nothing to close.
    dlg_ = 0;
    model::end_modal(d, focus_before_);
}

void Progress::show_done(double done) {
    // Cut down, not rounded: 0.4567 gives 456. An unchanged value is not written again, and the -1
    // from open_window() lets a first 0 through.
    const int thousandths = static_cast<int>(std::clamp(done, 0.0, 1.0) * 1000);
    if (thousandths == shown_) return;
    shown_ = thousandths;
    set_item_text(dlg_, ids::progress::kBar, std::to_string(thousandths));
}

} // namespace pf
