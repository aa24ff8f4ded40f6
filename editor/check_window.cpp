// The checker window over the incremental checker: each finding added,
// removed or told anew becomes one row of the list, at its place.
#include "editor/check_window.h"

#include "dialogs/find.h"
#include "editor/mainview.h"
#include "editor/state.h"
#include "oob/oob_index.h"
#include "os/free_memory.h"
#include "os/ini.h"
#include "resources/templates.h"
#include "scenario/checker.h"
#include "scenario/liststore.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kRuleColumn = 20;
constexpr std::size_t kEntryColumn = 36;

// One row: the finding's mark, its rule, its entry and its text, into
// `row`.
void row_text(const scn::Finding& f, std::string& row) {
    row.assign(1, f.severity == scn::Severity::Error ? res::kMarkError : res::kMarkWarning);
    row += f.rule;
    row.append(kRuleColumn > row.size() - 1 ? kRuleColumn - (row.size() - 1) : 1, ' ');
    const std::size_t at = row.size();
    row += f.entry;
    row.append(kEntryColumn > row.size() - at ? kEntryColumn - (row.size() - at) : 1, ' ');
    row += f.message;
}

// The rows are the checker's: list operations on them change nothing.
class Rows : public pf::ListOwner {
public:
    int append(std::string_view) override { return -1; }
    int insert(int, std::string_view) override { return -1; }
    bool erase(int) override { return false; }
    void clear() override {}
};

// The rows are the checker's findings, after one row that says what could
// not be checked when the order of battle could not be read.
class Window : public scn::Checker::Listener {
public:
    void added(int place, const scn::Key& k) override {
        rows.insert(head() + place, row(k));
        pf::store_inserted(EditorModel(), &rows, head() + place, 1);
    }
    void removed(int place, const scn::Key&) override {
        rows.erase(head() + place);
        pf::store_removed(EditorModel(), &rows, head() + place, 1);
    }
    void retold(int place, const scn::Key& k) override {
        rows.replace(head() + place, row(k));
        pf::store_changed(EditorModel(), &rows, head() + place, 1);
    }
    int head() const { return unchecked.empty() ? 0 : 1; }
    // Every row again, appended a whole block at a time; the finding and
    // the rows' strings keep their room from one to the next.
    void reset() override {
        rows.clear();
        if (!unchecked.empty()) {
            const std::string first = std::string(1, res::kMarkWarning) + unchecked;
            const std::string_view view = first;
            const std::uint64_t tag = 0;
            rows.append_block(&view, &tag, 1);
        }
        constexpr int kBlock = pf::ListStore::kBlock;
        std::vector<std::string> texts(kBlock);
        std::string_view views[kBlock];
        const std::uint64_t tags[kBlock] = {};
        scn::Finding f{};
        int n = 0;
        auto flush = [&] {
            for (int i = 0; i < n; ++i)
                views[i] = texts[static_cast<std::size_t>(i)];
            rows.append_block(views, tags, n);
            n = 0;
        };
        checker.each([&](const scn::Key& k) {
            checker.describe(editor.doc, k, f);
            row_text(f, texts[static_cast<std::size_t>(n++)]);
            if (n == kBlock)
                flush();
        });
        flush();
        pf::store_reset(EditorModel(), &rows);
    }
    std::string row(const scn::Key& k) const {
        std::string r;
        row_text(checker.describe(editor.doc, k), r);
        return r;
    }

    void read_context() {
        oob = scn::OobIndex{};
        scn::CheckContext ctx;
        if (ReadOobIndex(OobPath(), oob))
            ctx.oob = &oob;
        unchecked = ctx.oob ? std::string() : OobUnchecked(OobPath());
        ctx.map = scn::ParseMapSize(pf::ini_get(pf::settings_path(), "QMW", "mapsize", "", 100));
        checker.set_context(ctx);
    }
    void show_counts() const {
        if (hwnd)
            pf::set_window_text(hwnd, CheckCaption(checker.errors(), checker.warnings()) +
                                          (unchecked.empty() ? "" : " - " + unchecked));
    }

    pf::Win hwnd = 0;
    int observer = 0;
    // A list was replaced as a whole (Open, New): the findings are worked
    // out again once, when the command has ended, and changes until then
    // are left to that.
    bool stale = false;
    scn::Checker checker;
    scn::OobIndex oob;
    std::string unchecked; // why the identifiers are not checked; empty when they are
    pf::ListStore rows;
    Rows owner;
};

Window& win() {
    static Window w;
    return w;
}

// Index of entry `id` in its list; -1 when it is gone.
int index_of(const pf::ListStore& s, scn::EntryId id) {
    for (int i = 0, n = s.size(); i < n; ++i)
        if (s.tag(i) == id)
            return i;
    return -1;
}

void select_entry(scn::List l, scn::EntryId id) {
    const int list = l == scn::List::Units ? kIdUnits : kIdReserves;
    const int at = index_of(scn::Entries(editor.doc, l), id);
    if (at < 0)
        return;
    pf::lb_select(hwndMain, list, at);
    pf::set_focus(pf::get_item(hwndMain, list));
}

int header_box(const scn::Finding& f) {
    if (f.key.subject == scn::Subject::Title)
        return kIdTitle;
    if (f.entry == "day")
        return kIdDay;
    if (f.entry == "year")
        return kIdYear;
    if (f.entry == "hour")
        return kIdHour;
    if (f.entry == "minute")
        return kIdMinute;
    return kIdMonth;
}

// A double-click: the finding's entry selected in its list, its header box
// given the focus, or its dialog opened.
void go_to(int row) {
    Window& w = win();
    const int place = row - w.head();
    if (place < 0 || place >= w.checker.size())
        return;
    const scn::Finding f = w.checker.describe(editor.doc, w.checker.at(place));
    switch (f.key.subject) {
    case scn::Subject::Unit: select_entry(scn::List::Units, f.key.item); break;
    case scn::Subject::Reserve: select_entry(scn::List::Reserves, f.key.item); break;
    case scn::Subject::Title:
    case scn::Subject::Date:
    case scn::Subject::Time: pf::set_focus(pf::get_item(hwndMain, header_box(f))); break;
    case scn::Subject::Victory: pf::post_command(hwndMain, kCmdVictory); break;
    case scn::Subject::Objective: pf::post_command(hwndMain, kCmdObjectives); break;
    case scn::Subject::File:
        if (f.key.rule == scn::Rule::TooManyObjectives)
            pf::post_command(hwndMain, kCmdObjectives);
        break;
    }
}

// Every finding worked out again, as work that may take long. When the
// user cancels it the window closes: a part of the findings would tell
// wrong counts. False then.
bool check_again() {
    Window& w = win();
    w.stale = false;
    bool done;
    {
        pf::Progress progress(w.hwnd, "Checking the scenario", editor.clock);
        done = w.checker.check_all(editor.doc, [&](double share) { return progress.step(share); });
    }
    if (!done) {
        pf::destroy_window(w.hwnd);
        return false;
    }
    w.show_counts();
    return true;
}

void on_init(pf::Win dlg) {
    Window& w = win();
    w.hwnd = dlg;
    PlaceOwnedWindow(dlg, editor.check_placed, editor.check_place);
    if (hfont)
        pf::set_font(pf::get_item(dlg, ids::check::kFindings), hfont);
    w.read_context();
    w.checker.set_listener(&w);
    // The findings are worked out once the window shows (OnCheckScenario).
    w.stale = true;
    w.observer = scn::DocObserve(editor.doc, [](const scn::Document& d, const scn::DocChange& c) {
        Window& w = win();
        if (w.stale)
            return;
        if (c.kind == scn::ChangeKind::Reset) {
            w.stale = true;
            pf::post_command(w.hwnd, ids::check::kCheckAgain);
            return;
        }
        w.checker.changed(d, c);
        w.show_counts();
    });
    w.show_counts();
}

void on_destroy() {
    Window& w = win();
    if (RememberPlace(w.hwnd, editor.check_place)) editor.check_placed = true;
    scn::DocUnobserve(editor.doc, w.observer);
    w.observer = 0;
    w.stale = false;
    w.checker.set_listener(nullptr);
    w.checker.release();
    w.rows = pf::ListStore{};
    w.oob = scn::OobIndex{};
    w.hwnd = 0;
    pf::bind_list(EditorModel(), kTmplCheck, ids::check::kFindings, nullptr, nullptr);
    pf::release_free_memory();
}

} // namespace

std::string OobUnchecked(const std::string& oob) {
    return "Order of battle " + oob + " not found: identifiers not checked";
}

std::string CheckCaption(int errors, int warnings) {
    auto count = [](int n, const char* what) {
        return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    };
    return "Check scenario: " + count(errors, "error") + ", " + count(warnings, "warning");
}

pf::Win CheckWindow() { return pf::is_window(win().hwnd) ? win().hwnd : 0; }

int OnCheckScenario(pf::Win main) {
    if (pf::Win open = CheckWindow()) {
        pf::set_focus(pf::get_item(open, ids::check::kFindings));
        return 1;
    }
    Window& w = win();
    pf::bind_list(EditorModel(), kTmplCheck, ids::check::kFindings, &w.rows, &w.owner);
    if (!pf::create_dialog(kTmplCheck, main, CHECKDP)) {
        pf::bind_list(EditorModel(), kTmplCheck, ids::check::kFindings, nullptr, nullptr);
        return 1;
    }
    check_again();
    return 1;
}

int CHECKDP(pf::Win dlg, pf::Msg msg, int id, int code) {
    switch (msg) {
    case pf::Msg::InitDialog: on_init(dlg); return 1;
    case pf::Msg::Command:
        if (id == ids::check::kCheckAgain)
            check_again();
        else if (id == ids::check::kFindings && code == pf::kNotifyDblClk)
            go_to(pf::lb_selected(dlg, ids::check::kFindings));
        else if (id == pf::kIdCancel)
            pf::destroy_window(dlg);
        return 1;
    case pf::Msg::Close: pf::destroy_window(dlg); return 1;
    case pf::Msg::Destroy: on_destroy(); return 1;
    case pf::Msg::KeyDown: return OnFindAgainKey(pf::owner_of(dlg), id);
    default: return 0;
    }
}

void CheckOobChanged() {
    Window& w = win();
    if (!CheckWindow())
        return;
    w.read_context();
    check_again();
}

void CloseCheckWindow() {
    if (pf::Win open = CheckWindow())
        pf::destroy_window(open);
}

void ResetCheckWindow() {
    Window& w = win();
    w.checker.set_listener(nullptr);
    w.checker.clear();
    w.rows.clear();
    w.hwnd = 0;
    w.observer = 0;
    w.stale = false;
    w.unchecked.clear();
    pf::bind_list(EditorModel(), kTmplCheck, ids::check::kFindings, nullptr, nullptr);
}
