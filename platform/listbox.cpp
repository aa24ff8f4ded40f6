// The list operations of the model. None of them notifies the program.
#include "platform/model.h"

namespace pf {

using namespace model;

namespace {

ListData* list_of(Win dlg, int id) {
    WinRec* c = ctl_rec(dlg, id);
    return c ? c->list.get() : nullptr;
}

bool sorted(Win dlg, int id) {
    WinRec* c = ctl_rec(dlg, id);
    return c && (c->ctl->style & res::kSorted);
}

// Tells the view, once per refill while redraw is suspended.
void touched(Win dlg, int id, ListData* l) {
    if (l->redraw_off) {
        l->dirty = true;
        return;
    }
    if (Backend* b = backend()) b->on_list_repaint(get_item(dlg, id));
}

void shift_selection(ListData* l, int index, int delta) {
    if (l->caret >= index) l->caret += delta;
    if (l->anchor >= index) l->anchor += delta;
    if (l->selected.empty()) return;
    std::set<int> moved;
    for (int s : l->selected) moved.insert(s >= index ? s + delta : s);
    l->selected.swap(moved);
}

} // namespace

int lb_append(Win dlg, int id, std::string_view text) {
    ListData* l = list_of(dlg, id);
    if (!l) return -1;
    int at = sorted(dlg, id) ? l->store.insert_sorted(text) : l->store.insert(l->store.size(), text);
    if (at < l->store.size() - 1) shift_selection(l, at, 1);
    touched(dlg, id, l);
    return at;
}

int lb_insert(Win dlg, int id, int index, std::string_view text) {
    ListData* l = list_of(dlg, id);
    if (!l || index < -1 || index > l->store.size()) return -1;
    if (index == -1) index = l->store.size();
    l->store.insert(index, text);
    shift_selection(l, index, 1);
    touched(dlg, id, l);
    return index;
}

int lb_delete(Win dlg, int id, int index) {
    ListData* l = list_of(dlg, id);
    if (!l || index < 0 || index >= l->store.size()) return -1;
    l->store.erase(index);
    if (l->caret == index) l->caret = -1;
    if (l->anchor == index) l->anchor = -1;
    l->selected.erase(index);
    shift_selection(l, index + 1, -1);
    touched(dlg, id, l);
    return l->store.size();
}

void lb_clear(Win dlg, int id) {
    ListData* l = list_of(dlg, id);
    if (!l) return;
    l->store.clear();
    l->caret = -1;
    l->anchor = -1;
    l->selected.clear();
    touched(dlg, id, l);
}

int lb_select(Win dlg, int id, int index) {
    ListData* l = list_of(dlg, id);
    if (!l) return -1;
    if (index < -1 || index >= l->store.size()) return -1;
    l->caret = index;
    l->anchor = index;
    l->selected.clear();
    if (index >= 0) l->selected.insert(index);
    if (Backend* b = backend()) b->on_list_select(get_item(dlg, id));
    return index;
}

int lb_selected(Win dlg, int id) {
    ListData* l = list_of(dlg, id);
    return l ? l->caret : -1;
}

bool lb_is_selected(Win dlg, int id, int index) {
    ListData* l = list_of(dlg, id);
    return l && l->selected.count(index);
}

int lb_text(Win dlg, int id, int index, std::string& out) {
    ListData* l = list_of(dlg, id);
    if (!l || index < 0 || index >= l->store.size()) return -1;
    out.assign(l->store.at(index));
    return static_cast<int>(out.size());
}

int lb_count(Win dlg, int id) {
    ListData* l = list_of(dlg, id);
    return l ? l->store.size() : -1;
}

void lb_suspend_redraw(Win dlg, int id) {
    if (ListData* l = list_of(dlg, id)) l->redraw_off = true;
}

void lb_resume_redraw(Win dlg, int id) {
    ListData* l = list_of(dlg, id);
    if (!l) return;
    l->redraw_off = false;
    l->dirty = false;
    if (Backend* b = backend()) b->on_list_repaint(get_item(dlg, id));
}

int ctl_selected(Win list) {
    WinRec* r = rec(list);
    return r && r->list ? r->list->caret : -1;
}

std::vector<int> ctl_selection(Win list) {
    WinRec* r = rec(list);
    if (!r || !r->list) return {};
    return {r->list->selected.begin(), r->list->selected.end()};
}

bool ctl_redraw_suspended(Win list) {
    WinRec* r = rec(list);
    return r && r->list && r->list->redraw_off;
}

} // namespace pf
