// The main window's Units and Reserves lists as views of the document: the
// list operations on them go through the document's change path, and every
// change of the document reaches each list showing it, row by row.
#include "editor/state.h"

namespace {

using scn::List;

class DocList : public pf::ListOwner {
public:
    explicit DocList(List l) : list_(l) {}
    int append(std::string_view text) override { return scn::DocAdd(editor.doc, list_, text); }
    int insert(int index, std::string_view text) override {
        return scn::DocInsert(editor.doc, list_, index, text);
    }
    bool erase(int index) override { return scn::DocErase(editor.doc, list_, index); }
    void clear() override { scn::DocClear(editor.doc, list_); }
    void selected(int index) override { scn::DocSelect(editor.doc, list_, index); }

private:
    List list_;
};

DocList units_owner(List::Units);
DocList reserves_owner(List::Reserves);
int observer_token = 0;

void show_change(const scn::Document& d, const scn::DocChange& c) {
    const pf::ListStore* store = &scn::Entries(d, c.list);
    switch (c.kind) {
    case scn::ChangeKind::Inserted: pf::store_inserted(EditorModel(), store, c.index, c.count); break;
    case scn::ChangeKind::Removed: pf::store_removed(EditorModel(), store, c.index, c.count); break;
    case scn::ChangeKind::Replaced: pf::store_changed(EditorModel(), store, c.index, c.count); break;
    case scn::ChangeKind::Reset: pf::store_reset(EditorModel(), store); break;
    default: break;
    }
}

} // namespace

void BindDocumentLists() {
    pf::bind_list(EditorModel(), kTmplMain, kIdUnits, &editor.doc.units, &units_owner);
    pf::bind_list(EditorModel(), kTmplMain, kIdReserves, &editor.doc.reserves, &reserves_owner);
    scn::DocUnobserve(editor.doc, observer_token);
    observer_token = scn::DocObserve(editor.doc, show_change);
}
