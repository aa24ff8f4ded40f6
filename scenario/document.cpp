// The document's one change path: every change is made here and told to
// the observers after it is made.
#include "scenario/document.h"

#include <utility>

namespace scn {
namespace {

// Observers run in the order they were added. One added during the round first hears the next
// change, and one removed during it is still called this once. An observer that keeps a change
// must copy what c.old_record points to, since DocSetRecord passes the address of a local.
void tell(const Document& d, const DocChange& c) {
    // Observers may add or remove observers while they are told.
    const std::vector<Document::Observer> now = d.observers;
    for (const Document::Observer& o : now)
        o.fn(d, c);
}

bool valid(const pf::ListStore& s, int index) { return index >= 0 && index < s.size(); }

// Kinds that concern no entry (Record, File, Beside) keep the defaults, Units and -1, so an
// observer looks at the kind before the list or index.
DocChange change(ChangeKind kind, List list = List::Units, int index = -1) {
    DocChange c;
    c.kind = kind;
    c.list = list;
    c.index = index;
    return c;
}

} // namespace

pf::ListStore& Entries(Document& d, List l) { return l == List::Units ? d.units : d.reserves; }
const pf::ListStore& Entries(const Document& d, List l) {
    return l == List::Units ? d.units : d.reserves;
}

int DocObserve(Document& d, std::function<void(const Document&, const DocChange&)> fn) {
    int token = d.next_token++;
    d.observers.push_back({token, std::move(fn)});
    return token;
}

void DocUnobserve(Document& d, int token) {
    std::erase_if(d.observers, [token](const Document::Observer& o) { return o.token == token; });
}

// Identities start at 1, which leaves 0 free to mean "give a new one" in DocInsert.
EntryId DocNewId(Document& d) { return d.next_id++; }

int DocAdd(Document& d, List l, std::string_view text) {
    pf::ListStore& s = Entries(d, l);
    EntryId id = DocNewId(d);
    // The identity goes in as the entry's tag. A reserve goes to the end because a member belongs
    // to the header before it.
    int at = l == List::Units ? s.insert_sorted(text, id) : s.insert(s.size(), text, id);
    DocChange c = change(ChangeKind::Inserted, l, at);
    c.id = id;
    c.text = s.at(at);
    tell(d, c);
    return at;
}

int DocInsert(Document& d, List l, int index, std::string_view text, EntryId id) {
    pf::ListStore& s = Entries(d, l);
    // Index s.size() appends. The check comes before an identity is drawn, so a refused call uses
    // none up.
    if (index < 0 || index > s.size())
        return -1;
    if (id == 0)
        id = DocNewId(d);
    // The place is taken as given, even in Units, so keeping the text order is up to the caller.
    s.insert(index, text, id);
    DocChange c = change(ChangeKind::Inserted, l, index);
    c.id = id;
    c.text = s.at(index);
    tell(d, c);
    return index;
}

bool DocErase(Document& d, List l, int index) {
    pf::ListStore& s = Entries(d, l);
    if (!valid(s, index))
        return false;
    DocChange c = change(ChangeKind::Removed, l, index);
    c.id = s.tag(index);
    // Tag and text are taken before the erase; afterwards the index names the following entry, or
    // none.
    c.old_text.assign(s.at(index));
    s.erase(index);
    tell(d, c);
    return true;
}

bool DocReplace(Document& d, List l, int index, std::string_view text) {
    pf::ListStore& s = Entries(d, l);
    if (!valid(s, index))
        return false;
    DocChange c = change(ChangeKind::Replaced, l, index);
    c.id = s.tag(index);
    c.old_text.assign(s.at(index));
    s.replace(index, text);
    c.text = s.at(index);
    tell(d, c);
    return true;
}

void DocClear(Document& d, List l) { DocLoad(d, l, pf::ListStore{}); }

void DocLoad(Document& d, List l, pf::ListStore&& entries) {
    pf::ListStore& s = Entries(d, l);
    DocChange c = change(ChangeKind::Reset, l, 0);
    // Read before the move overwrites the list: 5 entries replaced by 3 are told as old_count 5
    // and count 3.
    c.old_count = s.size();
    s = std::move(entries);
    c.count = s.size();
    tell(d, c);
}

void DocSetRecord(Document& d, const SCNFILE& s, Field f) {
    // This copy must live until tell returns, since the change points to it.
    const SCNFILE old = d.scn_file;
    d.scn_file = s;
    DocChange c = change(ChangeKind::Record);
    c.field = f;
    c.old_record = &old;
    tell(d, c);
}

namespace {

// Swaps the new state in and tells nobody: both forms of DocSetFile settle the stamp first, so
// observers see name and stamp agree.
DocChange set_file(Document& d, std::string name, int open, std::string dir, std::string merge) {
    DocChange c = change(ChangeKind::File);
    c.old_file = std::exchange(d.szScnFile, std::move(name));
    c.old_open = std::exchange(d.ScnFileOpen, open);
    c.old_dir = std::exchange(d.szDir, std::move(dir));
    c.old_merge = std::exchange(d.merge_file, std::move(merge));
    return c;
}

} // namespace

void DocSetFile(Document& d, std::string name, int open, std::string dir, std::string merge) {
    DocChange c = set_file(d, std::move(name), open, std::move(dir), std::move(merge));
    // The rule of MergeSource applied to the old names. Going from file "a" to file "b" with merge
    // "a" leaves the source "a", so the stamp still holds and is kept.
    const std::string& old_source = c.old_merge.empty() ? c.old_file : c.old_merge;
    if (old_source != MergeSource(d))
        d.stamp = pf::FileStamp{};
    tell(d, c);
}

void DocSetFile(Document& d, std::string name, int open, std::string dir, std::string merge,
                const pf::FileStamp& stamp) {
    DocChange c = set_file(d, std::move(name), open, std::move(dir), std::move(merge));
    d.stamp = stamp;
    tell(d, c);
}

void DocSetStamp(Document& d, const pf::FileStamp& stamp) {
    DocChange c = change(ChangeKind::File);
    // The names do not change here, so the old_ fields repeat the present ones and reversing the
    // change leaves them as they are.
    c.old_file = d.szScnFile;
    c.old_open = d.ScnFileOpen;
    c.old_dir = d.szDir;
    c.old_merge = d.merge_file;
    d.stamp = stamp;
    tell(d, c);
}

const std::string& MergeSource(const Document& d) { return d.merge_file.empty() ? d.szScnFile : d.merge_file; }

// Changes nothing in the document and does not check the index; it just passes the request to the
// observers.
void DocSelect(Document& d, List l, int index) {
    DocChange c = change(ChangeKind::Selected, l, index);
    tell(d, c);
}

void DocSetBeside(Document& d, std::string text) {
    DocChange c = change(ChangeKind::Beside);
    c.old_text = std::exchange(d.beside, std::move(text));
    c.text = d.beside;
    tell(d, c);
}

void DocReset(Document& d) {
    // Observers and the token counter outlive the reset, so tokens already given out still work in
    // DocUnobserve. Identities start again at 1, and no observer is told.
    std::vector<Document::Observer> keep = std::move(d.observers);
    int token = d.next_token;
    d = Document{};
    d.observers = std::move(keep);
    d.next_token = token;
}

} // namespace scn
