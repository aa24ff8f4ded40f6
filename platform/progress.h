// Work that takes long, run in steps on the window thread. Once it has
// taken 0.2 s the busy cursor shows; once it has taken 1 s a small modal
// window (template 106: its caption names the work, a bar, Cancel) shows
// how far it is, is drawn again and takes its input between the steps. The
// clock is the caller's, so that tests move time themselves.
#pragma once

#include "platform/window.h"

#include <functional>
#include <string>

namespace pf {

// Seconds from a fixed moment, never going back.
using Clock = std::function<double()>;
double steady_seconds(); // the system's monotonic clock

class Progress {
public:
    static constexpr double kBusyAfter = 0.2;
    static constexpr double kWindowAfter = 1.0;
    static constexpr double kDrawEvery = 0.05; // the window is drawn and takes input this often

    // The work starts now; the cursor and the window, when they come, are
    // those of `owner`'s model, the window owned by `owner`.
    Progress(Win owner, std::string title, Clock clock);
    // The window closed and the cursor of before shown again.
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Between two steps of the work, `done` the share done (0 to 1). False
    // once the user cancelled (Cancel, Escape, the close box, or an end
    // request from outside): the work should stop and undo nothing.
    bool step(double done);
    bool cancelled() const { return cancelled_; }
    // For a question to the user in the middle of the work: the window
    // and the busy cursor go away until resume(), whose times start anew.
    void hold();
    void resume();

    Win window() const { return dlg_; } // 0 while none shows
    bool busy() const { return busy_; }  // the busy cursor shows

private:
    void open_window();
    void close_window();
    void show_done(double done);

    Win owner_;
    Model* model_; // the owner's: none without an owner, and then nothing shows
    std::string title_;
    Clock clock_;
    double start_ = 0;
    double drawn_ = 0; // when the window was last drawn
    bool busy_ = false;
    Handle cursor_before_ = 0;
    Win dlg_ = 0;
    Win focus_before_ = 0;
    int shown_ = -1; // thousandths the bar shows
    bool held_ = false;
    bool cancelled_ = false;
};

} // namespace pf
