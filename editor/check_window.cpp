// The checker window over the incremental checker: each finding added,
// removed or told anew becomes one row of the list, at its place.
#include "editor/check_window.h"

#include "dialogs/find.h"
#include "editor/mainview.h"
#include "editor/command_failure.h"
#include "editor/state.h"
#include "editor/windows.h"
#include "oob/oob_index.h"
#include "os/free_memory.h"
#include "os/ini.h"
#include "resources/templates.h"
#include "scenario/checker.h"
#include "scenario/liststore.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Widths in characters. The mark is not counted in the 20, so the entry starts at offset 21 and
// the message at 57 when neither text is too long.
constexpr std::size_t kRuleColumn = 20;
constexpr std::size_t kEntryColumn = 36;

// The length of f's row, as row_text makes it.
std::size_t row_length(const scn::Finding& f) {
    const std::size_t rule = std::strlen(f.rule);
    return 1 + std::max(kRuleColumn, rule + 1) + std::max(kEntryColumn, f.entry.size() + 1) +
           f.message.size();
}

// One row: the finding's mark, its rule, its entry and its text, into
// `row`.
void row_text(const scn::Finding& f, std::string& row) {
    row.assign(1, f.severity == scn::Severity::Error ? res::kMarkError : res::kMarkWarning);
    row += f.rule;
    // A rule of 8 characters gets 12 spaces, one of 20 or more gets a single space. The comparison
    // comes first because the sizes are unsigned and the subtraction would wrap.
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

} // namespace

// The rows are the checker's findings, after one row that says what could
// not be checked when the order of battle could not be read. Each row is
// made from its finding when the list asks for it: the window keeps no text
// per finding.
struct CheckerWindow : scn::Checker::Listener, pf::RowSource {
    explicit CheckerWindow(Session& owner) : s(owner) {}
    void added(int place, const scn::Key&) override {
        pf::rows_inserted(ModelOf(s), this, head() + place, 1);
    }
    void removed(int place, const scn::Key&) override {
        pf::rows_removed(ModelOf(s), this, head() + place, 1);
    }
    void retold(int place, const scn::Key&) override {
        pf::rows_changed(ModelOf(s), this, head() + place, 1);
    }
    void reset() override { pf::rows_reset(ModelOf(s), this); }
    int head() const { return unchecked.empty() ? 0 : 1; }

    int size() const override { return head() + checker.size(); }
    void text(int index, std::string& out) const override {
        if (index < head()) {
            out.assign(1, res::kMarkWarning);
            out += unchecked;
            return;
        }
        checker.describe(s.doc, checker.at(index - head()), told);
        row_text(told, out);
    }
    // Every finding told once, into one finding whose strings keep their room.
    int longest() const override {
        std::size_t most = head() ? 1 + unchecked.size() : 0;
        int at = head() ? 0 : -1, place = head();
        checker.each([&](const scn::Key& k) {
            checker.describe(s.doc, k, told);
            if (const std::size_t n = row_length(told); at < 0 || n > most) {
                most = n;
                at = place;
            }
            ++place;
        });
        return at;
    }

    void read_context() {
        oob = scn::OobIndex{};
        scn::CheckContext ctx;
        if (ReadOobIndex(OobPath(s), oob))
            ctx.oob = &oob;
        unchecked = ctx.oob ? std::string() : OobUnchecked(OobPath(s));
        ctx.map = scn::ParseMapSize(pf::ini_get(pf::settings_path(), "QMW", "mapsize", "", 100));
        checker.set_context(ctx);
    }
    void show_counts() const {
        if (hwnd)
            pf::set_window_text(hwnd, OwnedCaption(s, CheckCaption(checker.errors(), checker.warnings()) +
                                                          (unchecked.empty() ? "" : " - " + unchecked)));
    }

    Session& s;
    pf::Win hwnd = 0;
    int observer = 0;
    // A list was replaced as a whole (Open, New): the findings are worked
    // out again once, when the command has ended, and changes until then
    // are left to that.
    bool stale = false;
    scn::Checker checker;
    scn::OobIndex oob;
    std::string unchecked; // why the identifiers are not checked; empty when they are
    mutable scn::Finding told{}; // the finding a row is made from
    Rows owner;
};

namespace {

using Window = CheckerWindow;

Window& win(Session& s) {
    if (!s.check) s.check = std::make_shared<CheckerWindow>(s);
    return *s.check;
}

// Index of entry `id` in its list; -1 when it is gone.
int index_of(const pf::ListStore& s, scn::EntryId id) {
    for (int i = 0, n = s.size(); i < n; ++i)
        if (s.tag(i) == id)
            return i;
    return -1;
}

void select_entry(Session& s, scn::List l, scn::EntryId id) {
    const int list = l == scn::List::Units ? kIdUnits : kIdReserves;
    const int at = index_of(scn::Entries(s.doc, l), id);
    if (at < 0)
        return;
    pf::lb_select(s.hwndMain, list, at);
    pf::set_focus(pf::get_item(s.hwndMain, list));
}

// Date and Time cover several boxes, so the entry's text decides between them; whatever matches
// none of the names goes to the month.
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
void go_to(Session& s, int row) {
    Window& w = win(s);
    const pf::Win hwndMain = s.hwndMain;
    const int place = row - w.head();
    if (place < 0 || place >= w.checker.size())
        return;
    const scn::Finding f = w.checker.describe(s.doc, w.checker.at(place));
    switch (f.key.subject) {
    case scn::Subject::Unit: select_entry(s, scn::List::Units, f.key.item); break;
    case scn::Subject::Reserve: select_entry(s, scn::List::Reserves, f.key.item); break;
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
bool check_again(Session& s) {
    Window& w = win(s);
    w.stale = false;
    // No row is made from a finding of before while the work runs.
    w.checker.clear();
    w.reset();
    bool done;
    {
        pf::Progress progress(w.hwnd, "Checking the scenario", s.app.clock);
        done = w.checker.check_all(s.doc, [&](double share) { return progress.step(share); });
    }
    if (!done) {
        pf::destroy_window(w.hwnd);
        return false;
    }
    w.show_counts();
    return true;
}

void on_init(pf::Win dlg) {
    Session& s = SessionOf(dlg);
    Window& w = win(s);
    w.hwnd = dlg;
    PlaceOwnedWindow(dlg, s.app.check_placed, s.app.check_place);
    if (s.app.hfont)
        pf::set_font(pf::get_item(dlg, ids::check::kFindings), s.app.hfont);
    w.read_context();
    w.checker.set_listener(&w);
    // The findings are worked out once the window shows (OnCheckScenario).
    w.stale = true;
    Window* self = &w;
    w.observer = scn::DocObserve(s.doc, [self](const scn::Document& d, const scn::DocChange& c) {
        Window& w = *self;
        if (w.stale)
            return;
        if (c.kind == scn::ChangeKind::Reset) {
            // The findings were of entries that are gone.
            w.stale = true;
            w.checker.clear();
            w.reset();
            w.show_counts();
            pf::post_command(w.hwnd, ids::check::kCheckAgain);
            return;
        }
        w.checker.changed(d, c);
        w.show_counts();
    });
    w.show_counts();
}

void on_destroy(Session& s) {
    Window& w = win(s);
    if (RememberPlace(w.hwnd, s.app.check_place)) s.app.check_placed = true;
    scn::DocUnobserve(s.doc, w.observer);
    w.observer = 0;
    w.stale = false;
    w.checker.set_listener(nullptr);
    w.checker.release();
    w.oob = scn::OobIndex{};
    w.hwnd = 0;
    pf::bind_list(ModelOf(s), kTmplCheck, ids::check::kFindings, nullptr, nullptr);
    pf::release_free_memory();
}

} // namespace

std::string OobUnchecked(const std::string& oob) {
    return "Order of battle " + oob + " not found: identifiers not checked";
}

std::string CheckCaption(int errors, int warnings) {
    // Just 1 takes the singular, so zero reads "0 errors".
    auto count = [](int n, const char* what) {
        return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    };
    return "Check scenario: " + count(errors, "error") + ", " + count(warnings, "warning");
}

pf::Win CheckWindow(Session& s) { return s.check && pf::is_window(s.check->hwnd) ? s.check->hwnd : 0; }

void ShowCheckCaption(Session& s) {
    if (CheckWindow(s)) s.check->show_counts();
}

int OnCheckScenario(pf::Win main) {
    Session& s = SessionOf(main);
    if (pf::Win open = CheckWindow(s)) {
        pf::set_focus(pf::get_item(open, ids::check::kFindings));
        return 1;
    }
    Window& w = win(s);
    pf::bind_rows(ModelOf(s), kTmplCheck, ids::check::kFindings, &w, &w.owner);
    if (!pf::create_dialog(kTmplCheck, main, CHECKDP)) {
        pf::bind_list(ModelOf(s), kTmplCheck, ids::check::kFindings, nullptr, nullptr);
        return 1;
    }
    check_again(s);
    return 1;
}

namespace {

int CheckProc(pf::Win dlg, pf::Msg msg, int id, int code) {
    switch (msg) {
    case pf::Msg::InitDialog: on_init(dlg); return 1;
    case pf::Msg::Command:
        if (id == ids::check::kCheckAgain)
            check_again(SessionOf(dlg));
        else if (id == ids::check::kFindings && code == pf::kNotifyDblClk)
            go_to(SessionOf(dlg), pf::lb_selected(dlg, ids::check::kFindings));
        else if (id == pf::kIdCancel)
            pf::destroy_window(dlg);
        return 1;
    case pf::Msg::Close: pf::destroy_window(dlg); return 1;
    case pf::Msg::Destroy: on_destroy(SessionOf(dlg)); return 1;
    case pf::Msg::KeyDown: return OnFindAgainKey(pf::owner_of(dlg), id);
    default: return 0;
    }
}

} // namespace

// A failure in the checker window's work is told; the editor goes on.
int CHECKDP(pf::Win dlg, pf::Msg msg, int id, int code) { return GuardedProc(CheckProc, dlg, msg, id, code); }

void CheckOobChanged(Session& s) {
    if (!CheckWindow(s))
        return;
    win(s).read_context();
    check_again(s);
}

void CloseCheckWindow(Session& s) {
    if (pf::Win open = CheckWindow(s))
        pf::destroy_window(open);
}
