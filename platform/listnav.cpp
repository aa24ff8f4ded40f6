// Finding a list's entries by their text or length and bringing entries
// into view. None of these changes the selection or notifies the program.
#include "platform/model.h"
#include "platform/textfind.h"

#include <string>

namespace pf {

using namespace model;

namespace {

ListData* list_of(Win dlg, int id) {
    WinRec* c = ctl_rec(dlg, id);
    return c ? c->list.get() : nullptr;
}

// The first row from `from` (a valid index) on in the given direction,
// wrapping at the ends, that `match` takes; -1 when none does.
template <class Match>
int find_row(const ListData& l, int from, bool forward, Match match) {
    if (!l.source) return l.store->find(from, forward, match);
    const int n = l.size();
    std::string row;
    for (int k = 0, i = from; k < n; ++k) {
        l.text(i, row);
        if (match(std::string_view(row))) return i;
        i = forward ? (i + 1) % n : (i + n - 1) % n;
    }
    return -1;
}

int first_longest(const ListStore& store) {
    std::size_t longest = 0;
    int at = 0, index = 0;
    store.find(0, true, [&](std::string_view entry) {
        if (entry.size() > longest) {
            longest = entry.size();
            at = index;
        }
        ++index;
        return false;
    });
    return at;
}

} // namespace

int RowSource::longest() const {
    std::size_t longest = 0;
    int at = -1;
    std::string row;
    for (int i = 0, n = size(); i < n; ++i) {
        text(i, row);
        if (at < 0 || row.size() > longest) {
            longest = row.size();
            at = i;
        }
    }
    return at;
}

int lb_find(Win dlg, int id, std::string_view text, int from, bool forward) {
    ListData* l = list_of(dlg, id);
    if (!l) return -1;
    const TextFinder finder(text);
    const int n = l->size();
    if (finder.empty() || n == 0) return -1;
    if (from < 0 || from >= n) from = forward ? 0 : n - 1;
    return find_row(*l, from, forward, [&finder](std::string_view entry) { return finder.in(entry); });
}

int lb_longest(Win dlg, int id) {
    ListData* l = list_of(dlg, id);
    if (!l || l->size() == 0) return -1;
    return l->source ? l->source->longest() : first_longest(*l->store);
}

int lb_show(Win dlg, int id, int index) {
    ListData* l = list_of(dlg, id);
    if (!l || index < 0 || index >= l->size()) return -1;
    if (Backend* b = backend_of(dlg)) b->on_list_show(get_item(dlg, id), index);
    return index;
}

} // namespace pf
