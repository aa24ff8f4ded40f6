#include "editor/command_failure.h"

#include "editor/undo.h"
#include "platform/backend.h"

#include <new>

namespace {

// A menu or control text without its mnemonic mark and trailing dots.
std::string plain(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
    return out;
}

std::string CommandName(pf::Win window, int id, const char* label) {
    if (label && *label) return label;
    if (std::string item = plain(pf::menu_item_text(window, id)); !item.empty()) return item;
    if (pf::Win ctl = pf::get_item(window, id))
        if (std::string text = plain(pf::window_text(ctl)); !text.empty()) return text;
    return "the command";
}

std::string Reason(std::exception_ptr failed) {
    try {
        std::rethrow_exception(failed);
    } catch (const std::bad_alloc&) {
        return "There is not enough memory.";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "An unexpected error.";
}

} // namespace

std::string CommandFailedText(const std::string& name, std::exception_ptr failed) {
    return "Could not finish " + name + "\n" + Reason(failed);
}

void TellCommandFailed(pf::Win window, int id, const char* label, std::exception_ptr failed) {
    if (pf::Model* m = window.model()) pf::set_cursor(*m, pf::Cursor::Arrow);
    pf::message_box(window, CommandFailedText(CommandName(window, id, label), failed), "Quillmoor", pf::Icon::Error);
}
