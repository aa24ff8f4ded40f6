// The list operations of the model. None of them notifies the program.
#include "platform/model.h"

#include <map>
#include <utility>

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

// Tells the view which rows changed; while redraw is suspended only that
// the list must be drawn again at resume.
void rows(Win list, ListData* l, Rows what, int index, int count) {
    if (l->redraw_off) {
        l->dirty = true;
        return;
    }
    if (Backend* b = backend_of(list)) b->on_list_rows(list, what, index, count);
}

void repaint(Win list, ListData* l) {
    if (l->redraw_off) {
        l->dirty = true;
        return;
    }
    if (Backend* b = backend_of(list)) b->on_list_repaint(list);
}

// Keeps the selection on the same rows when their numbers change. After two rows go in at 3, a
// caret at 5 becomes 7 and one at 2 stays; the -1 for no row is below any valid index and stays
// too.
void shift_selection(ListData* l, int index, int delta) {
    if (l->caret >= index) l->caret += delta;
    if (l->anchor >= index) l->anchor += delta;
    if (l->selected.empty()) return;
    // Elements of a set cannot be changed in place, so a new one is built and swapped in.
    std::set<int> moved;
    for (int s : l->selected) moved.insert(s >= index ? s + delta : s);
    l->selected.swap(moved);
}

// Removed rows leave the selection before the later ones move down, or old and moved numbers would
// mix. With rows 1, 3 and 6 selected, removing two rows at 3 drops 3 and turns 6 into 4, leaving 1
// and 4.
void drop_selection(ListData* l, int index, int count) {
    for (int i = index; i < index + count; ++i) {
        if (l->caret == i) l->caret = -1;
        if (l->anchor == i) l->anchor = -1;
        l->selected.erase(i);
    }
    shift_selection(l, index + count, -count);
}

void clear_selection(ListData* l) {
    l->caret = -1;
    l->anchor = -1;
    l->selected.clear();
}

// Every live list control that shows `shown` (a store or a row source).
template <class Fn>
void each_showing(Model& m, const void* shown, Fn fn) {
    std::vector<Win>& bound = m.state().bound;
    std::erase_if(bound, [](Win w) { return !rec(w) || !rec(w)->list; });
    for (Win w : bound) {
        WinRec* r = rec(w);
        if (r->list->shown() == shown) fn(w, r->list.get());
    }
}

void inserted(Model& m, const void* shown, int index, int count) {
    each_showing(m, shown, [&](Win w, ListData* l) {
        shift_selection(l, index, count);
        rows(w, l, Rows::Inserted, index, count);
    });
}

void removed(Model& m, const void* shown, int index, int count) {
    each_showing(m, shown, [&](Win w, ListData* l) {
        drop_selection(l, index, count);
        rows(w, l, Rows::Removed, index, count);
    });
}

void changed_rows(Model& m, const void* shown, int index, int count) {
    each_showing(m, shown, [&](Win w, ListData* l) { rows(w, l, Rows::Changed, index, count); });
}

void reset(Model& m, const void* shown) {
    each_showing(m, shown, [&](Win w, ListData* l) {
        clear_selection(l);
        repaint(w, l);
    });
}

} // namespace

namespace model {

void bind_new_list(Win dlg, Win list) {
    WinRec* d = rec(dlg);
    WinRec* c = rec(list);
    if (!d || !d->tmpl || !c || !c->list) return;
    Model::State& s = state(dlg);
    auto it = s.bindings.find({d->tmpl->number, c->id});
    if (it == s.bindings.end()) return;
    if (it->second.store) c->list->store = it->second.store;
    c->list->source = it->second.source;
    c->list->owner = it->second.owner;
    s.bound.push_back(list);
}

} // namespace model

void bind_list(Model& m, int tmpl, int id, ListStore* store, ListOwner* owner) {
    if (store)
        m.state().bindings[{tmpl, id}] = {store, owner};
    else
        m.state().bindings.erase({tmpl, id});
}

void bind_rows(Model& m, int tmpl, int id, RowSource* rows, ListOwner* owner) {
    if (rows)
        m.state().bindings[{tmpl, id}] = {nullptr, owner, rows};
    else
        m.state().bindings.erase({tmpl, id});
}

void store_inserted(Model& m, const ListStore* store, int index, int count) {
    inserted(m, store, index, count);
}
void store_removed(Model& m, const ListStore* store, int index, int count) {
    removed(m, store, index, count);
}
void store_changed(Model& m, const ListStore* store, int index, int count) {
    changed_rows(m, store, index, count);
}
void store_reset(Model& m, const ListStore* store) { reset(m, store); }

void rows_inserted(Model& m, const RowSource* rows, int index, int count) {
    inserted(m, rows, index, count);
}
void rows_removed(Model& m, const RowSource* rows, int index, int count) {
    removed(m, rows, index, count);
}
void rows_changed(Model& m, const RowSource* rows, int index, int count) {
    changed_rows(m, rows, index, count);
}
void rows_reset(Model& m, const RowSource* rows) { reset(m, rows); }

int lb_append(Win dlg, int id, std::string_view text) {
    ListData* l = list_of(dlg, id);
    if (!l) return -1;
    if (l->owner) return l->owner->append(text);
    if (l->source) return -1;
    int at = sorted(dlg, id) ? l->store->insert_sorted(text) : l->store->insert(l->size(), text);
    if (at < l->size() - 1) shift_selection(l, at, 1);
    rows(get_item(dlg, id), l, Rows::Inserted, at, 1);
    return at;
}

int lb_insert(Win dlg, int id, int index, std::string_view text) {
    ListData* l = list_of(dlg, id);
    if (!l || index < -1 || index > l->size()) return -1;
    if (index == -1) index = l->size();
    if (l->owner) return l->owner->insert(index, text);
    if (l->source) return -1;
    l->store->insert(index, text);
    shift_selection(l, index, 1);
    rows(get_item(dlg, id), l, Rows::Inserted, index, 1);
    return index;
}

int lb_delete(Win dlg, int id, int index) {
    ListData* l = list_of(dlg, id);
    if (!l || index < 0 || index >= l->size()) return -1;
    if (l->owner) return l->owner->erase(index) ? l->size() : -1;
    if (l->source) return -1;
    l->store->erase(index);
    drop_selection(l, index, 1);
    rows(get_item(dlg, id), l, Rows::Removed, index, 1);
    return l->size();
}

void lb_clear(Win dlg, int id) {
    ListData* l = list_of(dlg, id);
    if (!l) return;
    if (l->owner) {
        l->owner->clear();
        return;
    }
    if (l->source) return;
    l->store->clear();
    clear_selection(l);
    repaint(get_item(dlg, id), l);
}

int lb_select(Win dlg, int id, int index) {
    ListData* l = list_of(dlg, id);
    if (!l) return -1;
    if (index < -1 || index >= l->size()) return -1;
    l->caret = index;
    l->anchor = index;
    l->selected.clear();
    if (index >= 0) l->selected.insert(index);
    if (Backend* b = backend_of(dlg)) b->on_list_select(get_item(dlg, id));
    if (l->owner) l->owner->selected(index);
    return index;
}

int lb_select_set(Win dlg, int id, const std::vector<int>& indexes, int caret) {
    WinRec* c = ctl_rec(dlg, id);
    ListData* l = c ? c->list.get() : nullptr;
    if (!l) return -1;
    if (!(c->ctl->style & res::kExtended)) return lb_select(dlg, id, caret >= 0 ? caret : indexes.empty() ? -1 : indexes.front());
    l->selected.clear();
    for (int i : indexes)
        if (i >= 0 && i < l->size()) l->selected.insert(l->selected.end(), i);
    if (caret < 0 || caret >= l->size()) caret = l->selected.empty() ? -1 : *l->selected.begin();
    l->caret = caret;
    l->anchor = caret;
    if (Backend* b = backend_of(dlg)) b->on_list_select(get_item(dlg, id));
    if (l->owner) l->owner->selected(caret);
    return caret;
}

int lb_selected_count(Win dlg, int id) {
    ListData* l = list_of(dlg, id);
    return l ? static_cast<int>(l->selected.size()) : 0;
}

int lb_selected(Win dlg, int id) {
    ListData* l = list_of(dlg, id);
    // This is the caret, not the selected set; -1 means either no current row or no such list.
    return l ? l->caret : -1;
}

bool lb_is_selected(Win dlg, int id, int index) {
    ListData* l = list_of(dlg, id);
    return l && l->selected.count(index);
}

int lb_text(Win dlg, int id, int index, std::string& out) {
    ListData* l = list_of(dlg, id);
    if (!l || index < 0 || index >= l->size()) return -1;
    l->text(index, out);
    return static_cast<int>(out.size());
}

int lb_count(Win dlg, int id) {
    ListData* l = list_of(dlg, id);
    return l ? l->size() : -1;
}

void lb_suspend_redraw(Win dlg, int id) {
    if (ListData* l = list_of(dlg, id)) l->redraw_off = true;
}

void lb_resume_redraw(Win dlg, int id) {
    ListData* l = list_of(dlg, id);
    if (!l) return;
    l->redraw_off = false;
    l->dirty = false;
    if (Backend* b = backend_of(dlg)) b->on_list_repaint(get_item(dlg, id));
}

std::vector<int> ctl_selection(Win list) {
    WinRec* r = rec(list);
    if (!r || !r->list) return {};
    // The set is ordered, so the row numbers come out ascending.
    return {r->list->selected.begin(), r->list->selected.end()};
}

} // namespace pf
