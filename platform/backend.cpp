/*
 * Passes service requests on to the backend installed for a model, found from the model itself or
 * from one of its windows, and gives a fixed answer or does nothing where there is none.
 */
#include "platform/backend.h"

namespace pf {

// The derived part is already destroyed here, so a virtual call made while uninstalling no longer
// reaches the derived view.
Backend::~Backend() {
    if (model_) install_backend(*model_, nullptr);
}

int message_box(Model& m, Win owner, const std::string& text, const std::string& caption, Icon icon,
                Buttons buttons) {
    Backend* b = backend(m);
    return b ? b->message_box(owner, text, caption, icon, buttons) : kResOk;
}

int message_box(Win owner, const std::string& text, const std::string& caption, Icon icon,
                Buttons buttons) {
    Backend* b = backend_of(owner);
    return b ? b->message_box(owner, text, caption, icon, buttons) : kResOk;
}

// Without a backend req is left untouched, chosen included.
bool file_dialog(FileRequest& req) {
    Backend* b = backend_of(req.owner);
    return b && b->file_dialog(req);
}

int screen_width(Model& m) {
    Backend* b = backend(m);
    return b ? b->screen_width() : 1024;
}

// The fallback has the same 4:3 shape as the default Backend::screens(): 1024 * 3 / 4 = 768.
std::vector<Place> screens(Model& m) {
    Backend* b = backend(m);
    return b ? b->screens() : std::vector<Place>{{0, 0, 1024, 768}};
}

void place_beside_owner(Win dlg) {
    if (Backend* b = backend_of(dlg)) b->place_beside_owner(dlg);
}

void help(Model& m, const std::string& file, int command, long data) {
    if (Backend* b = backend(m)) b->help(file, command, data);
}

int popup_menu(Win ctl, int x, int y, const std::vector<PopupItem>& items) {
    Backend* b = backend_of(ctl);
    return b ? b->popup_menu(ctl, x, y, items) : 0;
}

bool save_canvas_image(Win ctl, const std::string& path, bool whole) {
    Backend* b = backend_of(ctl);
    return b && b->save_canvas_image(ctl, path, whole);
}

bool print_canvas(Win ctl, const std::string& title) {
    Backend* b = backend_of(ctl);
    return b && b->print_canvas(ctl, title);
}

} // namespace pf
