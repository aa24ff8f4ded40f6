// Finding a list's entries by their text or length and bringing entries
// into view. None of these changes the selection or notifies the program.
#include "platform/model.h"
#include "platform/textfind.h"

namespace pf {

using namespace model;

namespace {

ListData* list_of(Win dlg, int id) {
    WinRec* c = ctl_rec(dlg, id);
    return c ? c->list.get() : nullptr;
}

} // namespace

int lb_find(Win dlg, int id, std::string_view text, int from, bool forward) {
    ListData* l = list_of(dlg, id);
    if (!l) return -1;
    const TextFinder finder(text);
    const int n = l->store->size();
    if (finder.empty() || n == 0) return -1;
    if (from < 0 || from >= n) from = forward ? 0 : n - 1;
    return l->store->find(from, forward, [&finder](std::string_view entry) { return finder.in(entry); });
}

int lb_longest(Win dlg, int id) {
    ListData* l = list_of(dlg, id);
    if (!l || l->store->size() == 0) return -1;
    std::size_t longest = 0;
    int at = 0, index = 0;
    l->store->find(0, true, [&](std::string_view entry) {
        if (entry.size() > longest) {
            longest = entry.size();
            at = index;
        }
        ++index;
        return false;
    });
    return at;
}

int lb_show(Win dlg, int id, int index) {
    ListData* l = list_of(dlg, id);
    if (!l || index < 0 || index >= l->store->size()) return -1;
    if (Backend* b = backend_of(dlg)) b->on_list_show(get_item(dlg, id), index);
    return index;
}

} // namespace pf
