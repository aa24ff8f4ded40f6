// Canvas controls: a surface that the program draws through its own view
// code and that reports pointer and key input. The user's input reaches the
// program through the message loop like every other input (so a canvas
// under a modal dialog takes none); what to draw again goes back to the
// view as pixel rectangles.
#pragma once

#include "platform/win.h"

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace pf {

enum class CanvasEvent {
    Press,       // a button went down at x,y
    Move,        // the pointer moved to x,y (buttons = those held)
    Release,     // a button went up at x,y
    DoubleClick, // the second press of a double-click at x,y
    Wheel,       // the wheel turned by delta at x,y
    ContextMenu, // the context menu was asked for at x,y
    Key,         // a key with `key`
    Scroll,      // the scroll bars were moved: x, y are their values
    Leave,       // the pointer left the canvas
    Drop,        // entry `row` of list control `source` was dragged here and let go at x,y
};

enum class CanvasKey { None, Left, Right, Up, Down, Home, ZoomIn, ZoomOut };

// Buttons and modifier keys.
enum : int { kButtonLeft = 1, kButtonRight = 2, kButtonMiddle = 4 };
enum : int { kModShift = 1, kModCtrl = 2, kModAlt = 4 };

struct CanvasInput {
    CanvasEvent event = CanvasEvent::Move;
    int x = 0, y = 0; // pixels from the canvas's top left corner
    int button = 0;   // the button of a Press, Release or DoubleClick
    int buttons = 0;  // the buttons held
    int mods = 0;
    int delta = 0;    // Wheel: 120 a notch, positive away from the user
    CanvasKey key = CanvasKey::None;
    Win source = 0; // Drop: the list the entry came from
    int row = -1;   // Drop: its entry
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The program side of a canvas: takes its input and learns its size.
class CanvasClient {
public:
    virtual ~CanvasClient() = default;
    // User input, delivered by the message loop.
    virtual void input(Win ctl, const CanvasInput& in) = 0;
    // The view's size changed (also when it is first shown). May only
    // change what is drawn, never run a dialog.
    virtual void resized(Win ctl, int w, int h) { (void)ctl, (void)w, (void)h; }
};

// The client of canvas control ctl; nullptr ends it. Not owned.
void set_canvas_client(Win ctl, CanvasClient* client);
CanvasClient* canvas_client(Win ctl);

// Work of a canvas that runs outside any command: its input, the program
// learning its new size, the view drawing it or showing its tool tip.
enum class CanvasWork { Input, Resize, Paint, ToolTip };

// What the program does when that work fails (throws): the model and the
// views catch it where they run it, so that the loop goes on, and the
// program's listener is called from the loop (never inside a paint or a
// resize), while the canvas is still there. `in` is the input for Input.
using CanvasFailure = std::function<void(Win ctl, CanvasWork work, const CanvasInput* in, std::exception_ptr failed)>;
void set_canvas_failure_listener(Model& m, CanvasFailure fn);
// Called where the work failed; the listener hears of it from the loop.
void canvas_failed(Win ctl, CanvasWork work, const CanvasInput* in, std::exception_ptr failed);

// Program to view: part of the canvas (or all of it) must be drawn again.
void canvas_invalidate(Win ctl, PixelRect area);
void canvas_invalidate_all(Win ctl);

// View to model: the canvas's size in pixels; the client is told.
void canvas_resized(Win ctl, int w, int h);
PixelRect canvas_size(Win ctl); // w and h 0 until the view tells

// An item of a context menu.
struct PopupItem {
    std::string text; // "&" marks the mnemonic
    int command = 0;
    bool enabled = true;
};

} // namespace pf
