// The main window's Units and Reserves lists as views of the document: the
// list operations on them go through the document's change path, and every
// change of the document reaches each list showing it, row by row.
#include "editor/state.h"

#include <memory>

using scn::List;

class DocList : public pf::ListOwner {
public:
    DocList(scn::Document& doc, List l) : doc_(doc), list_(l) {}
    int append(std::string_view text) override { return scn::DocAdd(doc_, list_, text); }
    int insert(int index, std::string_view text) override { return scn::DocInsert(doc_, list_, index, text); }
    bool erase(int index) override { return scn::DocErase(doc_, list_, index); }
    void clear() override { scn::DocClear(doc_, list_); }
    void selected(int index) override { scn::DocSelect(doc_, list_, index); }

private:
    scn::Document& doc_;
    List list_;
};

namespace {

void show_change(pf::Model& m, const scn::Document& d, const scn::DocChange& c) {
    const pf::ListStore* store = &scn::Entries(d, c.list);
    switch (c.kind) {
    case scn::ChangeKind::Inserted: pf::store_inserted(m, store, c.index, c.count); break;
    case scn::ChangeKind::Removed: pf::store_removed(m, store, c.index, c.count); break;
    case scn::ChangeKind::Replaced: pf::store_changed(m, store, c.index, c.count); break;
    case scn::ChangeKind::Reset: pf::store_reset(m, store); break;
    default: break;
    }
}

} // namespace

void BindDocumentLists(Session& s) {
    if (!s.units_owner) {
        s.units_owner = std::make_shared<DocList>(s.doc, List::Units);
        s.reserves_owner = std::make_shared<DocList>(s.doc, List::Reserves);
    }
    pf::Model& m = ModelOf(s);
    pf::bind_list(m, kTmplMain, kIdUnits, &s.doc.units, s.units_owner.get());
    pf::bind_list(m, kTmplMain, kIdReserves, &s.doc.reserves, s.reserves_owner.get());
    scn::DocUnobserve(s.doc, s.lists_token);
    pf::Model* model = &m;
    s.lists_token = scn::DocObserve(s.doc, [model](const scn::Document& d, const scn::DocChange& c) {
        show_change(*model, d, c);
    });
}
