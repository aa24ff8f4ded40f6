// The headless backend: user input comes from a script, services answer
// from queues, and everything shown is recorded. Tests and qmscn use it.
#pragma once

#include "platform/backend.h"
#include "resources/templates.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pf {

class Headless : public Backend {
public:
    // Scripted user actions. `tmpl` names the dialog by its template number
    // (the most recent open one of that template); `id` the control.
    void type(int tmpl, int id, const std::string& text);     // key by key
    void backspace(int tmpl, int id, int times = 1);
    void set_text(int tmpl, int id, const std::string& text); // one change
    void click(int tmpl, int id);
    void select(int tmpl, int id, int index, int mode = kSelPlain); // list entry
    void double_click(int tmpl, int id, int index);           // selects, then double-clicks
    void focus(int tmpl, int id);
    void key(int tmpl, Key k, int mode = kSelPlain);          // to the focused control
    void close(int tmpl);                                     // close request
    void mouse_down(int tmpl, int x, int y);
    void menu(int tmpl, int command);                         // a menu item chosen
    void canvas(int tmpl, int id, const CanvasInput& in);     // input on a canvas control
    void call(std::function<void()> fn);                      // runs inside the loop
    bool script_empty() const { return script_.empty(); }
    void clear_script() { script_.clear(); }

    // Answers. Message boxes answer with the queued result; without one a
    // box of OK (or OK and Cancel) answers OK, Yes and No answers Yes, and a
    // question of three buttons (Yes, No and Cancel; Restore, Later and Discard) answers as
    // Escape would and is kept in `unanswered`: a test that meets such a
    // question answers it. File dialogs answer with the queued path (nullopt
    // cancels), else cancel.
    void answer_box(int result) { box_answers_.push_back(result); }
    void answer_file(std::optional<std::string> path) { file_answers_.push_back(std::move(path)); }
    // Context menus answer with the queued command, else none (0).
    void answer_popup(int command) { popup_answers_.push_back(command); }

    struct Box {
        Win owner;
        std::string text, caption;
        Icon icon;
        Buttons buttons;
    };
    std::vector<Box> boxes;
    std::vector<std::string> unanswered; // texts of questions no answer was queued for
    std::vector<FileRequest> file_requests;
    std::vector<std::string> captions;   // every caption set on a dialog
    std::vector<Cursor> cursors;         // every cursor shown
    struct HelpRequest {
        std::string file;
        int command;
        long data;
    };
    std::vector<HelpRequest> help_requests;
    std::vector<Win> repaints;           // lists repainted
    int width = 1024;                    // screen width in pixels
    std::vector<Place> screen_areas{{0, 0, 1024, 768}};
    // Templates are measured with these base units here; a dialog put
    // beside its owner takes its template's size in them.
    res::Base base{6, 12};
    std::vector<std::string> missed;     // scripted actions whose dialog or control was absent
    struct Popup {
        Win ctl;
        int x, y;
        std::vector<PopupItem> items;
    };
    std::vector<Popup> popups;
    struct Print {
        Win ctl;
        std::string title;
    };
    std::vector<Print> prints; // canvases printed
    struct CanvasUpdate {
        Win ctl;
        bool all;          // the whole canvas
        PixelRect area;    // else this part
    };
    std::vector<CanvasUpdate> canvas_updates;
    struct ImageSave {
        Win ctl;
        std::string path;
        bool whole;
    };
    std::vector<ImageSave> images;       // pictures asked for; written as empty files
    std::vector<std::pair<Win, Change>> dialog_changes; // Place, Raise and Menu of dialogs
    std::vector<Win> text_selections;    // edit boxes whose whole text the program selected

    // Backend.
    void on_change(Win w, Change what) override;
    void on_list_repaint(Win list) override;
    void on_canvas(Win ctl, const PixelRect* area) override;
    int popup_menu(Win ctl, int x, int y, const std::vector<PopupItem>& items) override;
    bool save_canvas_image(Win ctl, const std::string& path, bool whole) override;
    bool print_canvas(Win ctl, const std::string& title) override;
    int message_box(Win owner, const std::string& text, const std::string& caption, Icon icon,
                    Buttons buttons) override;
    bool file_dialog(FileRequest& req) override;
    void show_cursor(Cursor c) override;
    int screen_width() override { return width; }
    std::vector<Place> screens() override { return screen_areas; }
    void place_beside_owner(Win dlg) override;
    void help(const std::string& file, int command, long data) override;
    bool wait_input() override;
    // The user's next scripted action happens while the work goes on.
    void poll_input() override { wait_input(); }

private:
    struct Action {
        QKind kind;
        int tmpl = 0;
        int id = 0;
        int index = -1;
        Key key = Key::Tab;
        std::string text;
        std::function<void()> fn;
        int code = 0; // kSel* mode of a list pick or an arrow
        CanvasInput canvas{};
    };
    void push(Action a) { script_.push_back(std::move(a)); }
    std::deque<Action> script_;
    std::deque<int> box_answers_;
    std::deque<std::optional<std::string>> file_answers_;
    std::deque<int> popup_answers_;
};

} // namespace pf
