#include "platform/backend.h"

namespace pf {

int message_box(Win owner, const std::string& text, const std::string& caption, Icon icon,
                Buttons buttons) {
    Backend* b = backend();
    return b ? b->message_box(owner, text, caption, icon, buttons) : kResOk;
}

bool file_dialog(FileRequest& req) {
    Backend* b = backend();
    return b && b->file_dialog(req);
}

int screen_width() {
    Backend* b = backend();
    return b ? b->screen_width() : 1024;
}

void help(const std::string& file, int command, long data) {
    if (Backend* b = backend()) b->help(file, command, data);
}

} // namespace pf
