// The window model: notifications, list operations, keyboard handling,
// sent and posted commands, and the modal runner.
#include "harness.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

struct Event {
    pf::Msg msg;
    int id, code;
    bool operator==(const Event&) const = default;
};
std::vector<Event> events;
int close_result = 0; // what the recording procedure returns for Close

int Recorder(pf::Win dlg, pf::Msg msg, int id, int code) {
    events.push_back({msg, id, code});
    if (msg == pf::Msg::Command && (id == 5102 || id == 5103)) pf::end_dialog(dlg, id);
    if (msg == pf::Msg::Command && id == 500) { // posts two, sends one
        pf::post_command(dlg, 501);
        pf::post_command(dlg, 502);
        pf::send_command(dlg, 503);
    }
    if (msg == pf::Msg::Close) return close_result;
    return msg == pf::Msg::InitDialog ? 1 : 0;
}

std::vector<int> Commands() {
    std::vector<int> ids;
    for (const Event& e : events)
        if (e.msg == pf::Msg::Command) ids.push_back(e.id);
    return ids;
}

class WindowModel : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        events.clear();
        close_result = 0;
        main = pf::create_dialog(model(), 2, 0, Recorder);
        qmtest::Attach(main);
        events.clear();
    }
    pf::Win main = 0;
};

} // namespace

TEST_F(WindowModel, EditBoxesNotifyEveryChangeProgrammaticOrTyped) {
    pf::set_item_text(main, 102, "7");
    EXPECT_EQ(events, (std::vector<Event>{{pf::Msg::Command, 102, pf::kNotifyChange}}));
    events.clear();
    hl.type(2, 102, "12");
    hl.backspace(2, 102);
    Pump();
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(pf::get_item_text(main, 102), "71");
}

TEST_F(WindowModel, ReadOnlyEditIgnoresTheUser) {
    pf::Win d = pf::create_dialog(3, main, Recorder); // Unit Edit: 101 is read-only
    pf::set_item_text(d, 101, "1.2.3");
    events.clear();
    hl.type(3, 101, "x");
    Pump();
    EXPECT_EQ(pf::get_item_text(d, 101), "1.2.3");
    EXPECT_TRUE(events.empty());
}

// A box holds one line: whatever the user types or pastes, in any box.
TEST_F(WindowModel, TypedOrPastedLineBreaksBecomeBlanks) {
    pf::Win unit = pf::create_dialog(3, main, Recorder);
    struct Case {
        int tmpl, id;
        bool paste;
        const char* input;
        const char* held;
    } cases[] = {{2, 101, true, "Harrow\r\nCreek", "Harrow  Creek"},
                 {2, 101, true, "\nA\rB\n", " A B "},
                 {2, 102, false, "1\n2", "1 2"},
                 {3, 116, false, "\r\r", "  "},
                 {3, 119, true, "12\n", "12 "}};
    for (const Case& c : cases) {
        pf::Win dlg = c.tmpl == 2 ? main : unit;
        pf::set_item_text(dlg, c.id, "");
        if (c.paste)
            hl.set_text(c.tmpl, c.id, c.input);
        else
            hl.type(c.tmpl, c.id, c.input);
        Pump();
        EXPECT_EQ(pf::get_item_text(dlg, c.id), c.held) << c.id;
    }
}

TEST_F(WindowModel, TitleBoxTakesAtMost79Characters) {
    const std::string pasted(112, 'P');
    hl.set_text(2, 101, pasted);
    Pump();
    EXPECT_EQ(pf::get_item_text(main, 101), pasted.substr(0, 79));
    EXPECT_EQ(events, (std::vector<Event>{{pf::Msg::Command, 101, pf::kNotifyChange}}));

    // A full box takes no typed character, and says nothing changed.
    events.clear();
    hl.type(2, 101, "xy");
    Pump();
    EXPECT_EQ(pf::get_item_text(main, 101), pasted.substr(0, 79));
    EXPECT_TRUE(events.empty());
    hl.backspace(2, 101);
    hl.type(2, 101, "xy");
    Pump();
    EXPECT_EQ(pf::get_item_text(main, 101), pasted.substr(0, 78) + "x");

    // The program's own text is held within the limit too, so every view
    // shows what the model holds.
    pf::set_item_text(main, 101, std::string(100, 'Q'));
    EXPECT_EQ(pf::get_item_text(main, 101), std::string(79, 'Q'));
    // Boxes without a limit take the whole text.
    hl.set_text(2, 102, pasted);
    Pump();
    EXPECT_EQ(pf::get_item_text(main, 102), pasted);
}

TEST_F(WindowModel, ReadsNumbersAsUnsignedDecimals) {
    struct Case {
        const char* text;
        unsigned value;
        bool ok;
    } cases[] = {{"12", 12, true},    {"  12x", 12, true}, {"", 0, false},     {"abc", 0, false},
                 {"-5", 0, false},    {"65535", 65535, true}, {"65536", 0, false}, {"70000", 0, false},
                 {"007", 7, true},    {"99999999999999999999", 0, false}};
    for (const Case& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(pf::read_uint16(c.text, &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    pf::set_item_int(main, 104, -1, false);
    EXPECT_EQ(pf::get_item_text(main, 104), "65535");
    pf::set_item_int(main, 104, 40000, true);
    EXPECT_EQ(pf::get_item_text(main, 104), "-25536");
    EXPECT_EQ(pf::get_item_text(main, 104, 3), "-2"); // a buffer of 3 holds two characters
}

TEST_F(WindowModel, ReadsSignedNumbersAsTheBoxShowsThem) {
    struct Case {
        const char* text;
        int value;
        bool ok;
        bool out_of_range = false; // a number the reading refuses, not text without one
    } cases[] = {{"-1", -1, true},        {"  -25536", -25536, true}, {" 12x", 12, true},
                 {"-3", -3, true},        {"-32768", -32768, true},   {"-32769", 0, false, true},
                 {"65535", 65535, true},  {"65536", 0, false, true},  {"-", 0, false},
                 {"- 3", 0, false},       {"--3", 0, false},          {"+3", 0, false},
                 {"", 0, false},          {"-0", 0, true},            {"-99999999999999999999", 0, false, true},
                 {" 70000x", 0, false, true}, {"x70000", 0, false}};
    for (const Case& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(pf::read_int(c.text, &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(pf::number_out_of_range(c.text), c.out_of_range) << c.text;
    }
    // Every value a box shows signed reads back as the same 16-bit pattern.
    for (int v : {-32768, -25536, -1, 0, 1, 32767}) {
        pf::set_item_int(main, 104, v, true);
        EXPECT_EQ(static_cast<std::int16_t>(pf::get_item_int(main, 104)), v);
    }
    bool ok = true;
    EXPECT_EQ(pf::get_item_int(main, 9999, &ok), 0); // no such box
    EXPECT_FALSE(ok);
}

TEST_F(WindowModel, ListOperationsAndTheirErrors) {
    EXPECT_EQ(pf::lb_append(main, 107, "b"), 0);
    EXPECT_EQ(pf::lb_append(main, 107, "A"), 0); // sorted, case ignored
    EXPECT_EQ(pf::lb_append(main, 108, "z"), 0);
    EXPECT_EQ(pf::lb_append(main, 108, "a"), 1); // unsorted: at the end
    EXPECT_EQ(pf::lb_insert(main, 107, 2, "0"), 2); // never sorts
    EXPECT_EQ(pf::lb_insert(main, 107, 4, "x"), -1);
    EXPECT_EQ(ListText(107, 2), "0");
    std::string s;
    EXPECT_EQ(pf::lb_text(main, 107, 3, s), -1);
    EXPECT_EQ(pf::lb_text(main, 107, -1, s), -1);
    EXPECT_EQ(pf::lb_delete(main, 107, 3), -1);
    EXPECT_EQ(pf::lb_selected(main, 107), -1);
    EXPECT_EQ(pf::lb_select(main, 107, 5), -1);
    EXPECT_EQ(pf::lb_select(main, 107, 1), 1);
    EXPECT_EQ(pf::lb_delete(main, 107, 0), 2); // entries left; selection moves with its entry
    EXPECT_EQ(pf::lb_selected(main, 107), 0);
    EXPECT_EQ(pf::lb_delete(main, 107, 0), 1); // deleting the selected entry clears it
    EXPECT_EQ(pf::lb_selected(main, 107), -1);
    pf::lb_clear(main, 108);
    EXPECT_EQ(pf::lb_count(main, 108), 0);
    EXPECT_EQ(pf::lb_count(main, 999), -1);
    EXPECT_TRUE(events.empty()); // no list operation notifies
}

TEST_F(WindowModel, ListsNotifyUserSelectionAndDoubleClickOnly) {
    for (const char* t : {"a", "b", "c"}) pf::lb_append(main, 109, t);
    pf::lb_select(main, 109, 0);
    EXPECT_TRUE(events.empty());
    hl.select(2, 109, 2);
    hl.double_click(2, 109, 1);
    Pump();
    EXPECT_EQ(events, (std::vector<Event>{{pf::Msg::Command, 109, pf::kNotifySelChange},
                                          {pf::Msg::Command, 109, pf::kNotifySelChange},
                                          {pf::Msg::Command, 109, pf::kNotifyDblClk}}));
    EXPECT_EQ(pf::lb_selected(main, 109), 1);
}

TEST_F(WindowModel, ExtendedListSelectsAsTheUserPicksAndReportsTheFocusEntry) {
    for (const char* t : {"a", "b", "c", "d", "e", "f"}) pf::lb_append(main, 109, t);
    auto selection = [&](int id) {
        std::vector<int> on;
        for (int i = 0; i < pf::lb_count(main, id); ++i)
            if (pf::lb_is_selected(main, id, i)) on.push_back(i);
        return on;
    };
    // Each step: the user's pick, then the selection and the focus entry.
    struct Step {
        int index;    // entry picked, or -1 for Down, -2 for Up
        int mode;
        std::vector<int> selected;
        int focus;
    } steps[] = {
        {1, pf::kSelPlain, {1}, 1},
        {3, pf::kSelRange, {1, 2, 3}, 3},         // Shift+click: from the anchor
        {5, pf::kSelToggle, {1, 2, 3, 5}, 5},     // Ctrl+click adds, and anchors
        {2, pf::kSelToggle, {1, 3, 5}, 2},        // Ctrl+click removes; the focus stays on it
        {0, pf::kSelRangeAdd, {0, 1, 2, 3, 5}, 0},// Ctrl+Shift+click: anchor 2 to 0, added
        {-1, pf::kSelRange, {1, 2}, 1},           // Shift+Down: anchor 2 to 1, alone
        {-1, pf::kSelCaret, {1, 2}, 2},           // Ctrl+Down moves the focus only
        {-2, pf::kSelPlain, {1}, 1},              // Up selects the entry alone
        {4, pf::kSelPlain, {4}, 4},
    };
    hl.focus(2, 109);
    for (const Step& st : steps) {
        if (st.index >= 0)
            hl.select(2, 109, st.index, st.mode);
        else
            hl.key(2, st.index == -1 ? pf::Key::Down : pf::Key::Up, st.mode);
        hl.call([&, st] {
            EXPECT_EQ(selection(109), st.selected) << "pick " << st.index << " mode " << st.mode;
            EXPECT_EQ(pf::lb_selected(main, 109), st.focus) << "pick " << st.index << " mode " << st.mode;
        });
    }
    Pump();
    EXPECT_EQ(std::count(events.begin(), events.end(), Event{pf::Msg::Command, 109, pf::kNotifySelChange}),
              std::ptrdiff_t(std::size(steps)));
    EXPECT_TRUE(hl.missed.empty());

    // The selection moves with its entries; the program's select makes one entry the selection.
    hl.select(2, 109, 1);
    hl.select(2, 109, 3, pf::kSelToggle);
    Pump();
    pf::lb_delete(main, 109, 0);
    EXPECT_EQ(selection(109), (std::vector<int>{0, 2}));
    EXPECT_EQ(pf::lb_selected(main, 109), 2);
    pf::lb_select(main, 109, 4);
    EXPECT_EQ(selection(109), (std::vector<int>{4}));

    // The program sets a whole selection; Ctrl+A takes every entry and keeps the focus.
    EXPECT_EQ(pf::lb_select_set(main, 109, {1, 3, 9}, 3), 3);
    EXPECT_EQ(selection(109), (std::vector<int>{1, 3}));
    EXPECT_EQ(pf::lb_selected_count(main, 109), 2);
    hl.select(2, 109, 3, pf::kSelAll);
    Pump();
    EXPECT_EQ(selection(109), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(pf::lb_selected(main, 109), 3);

    // Lists without extended selection take the entry alone, whatever the mode.
    const pf::Win obj = pf::create_dialog(model(), 4, main, Recorder);
    for (const char* t : {"x", "y", "z"}) pf::lb_append(obj, 101, t);
    auto plain = [&] {
        std::vector<int> on;
        for (int i = 0; i < pf::lb_count(obj, 101); ++i)
            if (pf::lb_is_selected(obj, 101, i)) on.push_back(i);
        return on;
    };
    hl.select(4, 101, 0);
    hl.select(4, 101, 2, pf::kSelRange);
    hl.select(4, 101, 1, pf::kSelToggle);
    Pump();
    EXPECT_EQ(plain(), (std::vector<int>{1}));
    EXPECT_EQ(pf::lb_selected(obj, 101), 1);
    pf::lb_select_set(obj, 101, {0, 2}, 2);
    EXPECT_EQ(plain(), (std::vector<int>{2}));
}

TEST_F(WindowModel, SuspendedListRepaintsOnceAtResume) {
    pf::lb_suspend_redraw(main, 109);
    pf::lb_clear(main, 109);
    for (int i = 0; i < 1000; ++i) pf::lb_append(main, 109, "entry");
    EXPECT_TRUE(hl.repaints.empty());
    pf::lb_resume_redraw(main, 109);
    EXPECT_EQ(hl.repaints.size(), 1u);
}

TEST_F(WindowModel, RadioButtonsCheckWithinTheirGroupOnly) {
    pf::check_radio(main, 110, 111, 110);
    hl.click(2, 113);
    hl.click(2, 118);
    Pump();
    EXPECT_TRUE(pf::is_checked(main, 118));
    EXPECT_FALSE(pf::is_checked(main, 113));
    EXPECT_TRUE(pf::is_checked(main, 110)); // other group untouched
    EXPECT_EQ(Commands(), (std::vector<int>{113, 118}));
}

TEST_F(WindowModel, KeyboardTabArrowsEnterEscape) {
    pf::set_focus(pf::get_item(main, 101));
    hl.key(2, pf::Key::Tab);
    hl.call([&] { EXPECT_EQ(pf::item_id(pf::focus(model())), 102); });
    hl.key(2, pf::Key::BackTab);
    hl.key(2, pf::Key::BackTab);
    hl.call([&] { EXPECT_EQ(pf::item_id(pf::focus(model())), 125); }); // wraps to the last tab stop
    hl.focus(2, 113);
    hl.key(2, pf::Key::Down);
    hl.call([&] {
        EXPECT_EQ(pf::item_id(pf::focus(model())), 114);
        EXPECT_TRUE(pf::is_checked(main, 114));
    });
    hl.key(2, pf::Key::Up);
    hl.key(2, pf::Key::Up); // wraps inside the group, never onto the "Turns" label
    hl.call([&] { EXPECT_EQ(pf::item_id(pf::focus(model())), 118); });
    hl.focus(2, 101);
    hl.key(2, pf::Key::Enter);  // no default button: command 1
    hl.key(2, pf::Key::Escape); // command 2
    hl.focus(2, 122);
    hl.key(2, pf::Key::Enter);  // a focused push button is pressed
    Pump();
    EXPECT_EQ(Commands(), (std::vector<int>{114, 113, 118, 1, 2, 122}));
    EXPECT_TRUE(hl.missed.empty());
}

TEST_F(WindowModel, SentCommandsRunAtOncePostedOnesInOrderLater) {
    pf::send_command(main, 500);
    EXPECT_EQ(Commands(), (std::vector<int>{500, 503}));
    Pump();
    EXPECT_EQ(Commands(), (std::vector<int>{500, 503, 501, 502}));
}

TEST_F(WindowModel, CloseRequestNotHandledGivesCancel) {
    hl.close(2);
    Pump();
    EXPECT_EQ(events, (std::vector<Event>{{pf::Msg::Close, 0, 0}, {pf::Msg::Command, 2, 0}}));
    events.clear();
    close_result = 1;
    hl.close(2);
    Pump();
    EXPECT_EQ(events, (std::vector<Event>{{pf::Msg::Close, 0, 0}}));
}

TEST_F(WindowModel, ModalDialogBlocksItsOwnerAndReturnsItsResult) {
    hl.click(2, 122);          // dropped: the owner takes no input
    hl.call([&] { pf::post_command(main, 600); }); // waits for the dialog's end
    hl.key(4, pf::Key::Enter); // default button 5102 of template 4
    int r = pf::dialog_box(4, main, Recorder);
    EXPECT_EQ(r, 5102);
    EXPECT_EQ(pf::find_dialog(model(), 4), pf::Win());
    std::vector<int> during = Commands();
    EXPECT_EQ(std::count(during.begin(), during.end(), 122), 0);
    EXPECT_EQ(std::count(during.begin(), during.end(), 600), 0);
    Pump();
    EXPECT_EQ(Commands().back(), 600);
    EXPECT_EQ(pf::dialog_box(99, main, Recorder), -1);
}

TEST_F(WindowModel, PostedCallsWaitForTheModalDialogAndKeepTheirPlaceAmongCommands) {
    std::vector<int> order;
    pf::post_call(model(), [&] { order.push_back(1); });
    pf::post_command(main, 700);
    pf::post_call(model(), [&] { order.push_back(int(Commands().size())); });
    hl.call([&] {
        // Inside the dialog: a call posted now waits for its end.
        pf::post_call(model(), [&] { order.push_back(pf::find_dialog(model(), 4) ? -1 : 3); });
    });
    hl.key(4, pf::Key::Enter);
    EXPECT_EQ(pf::dialog_box(4, main, Recorder), 5102);
    EXPECT_TRUE(order.empty()); // nothing ran while the dialog was open
    Pump();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3})); // 2: after command 700 and the dialog's 5102
    EXPECT_EQ(Commands(), (std::vector<int>{5102, 700}));
}

// Dialogs that end on their close request, as the editing dialogs do; the
// outer one runs the inner one (template 5) inside its own loop.
int inner_result = 0;
int Closer(pf::Win dlg, pf::Msg msg, int, int) {
    if (msg == pf::Msg::Close) pf::end_dialog(dlg, 1);
    return msg == pf::Msg::Close || msg == pf::Msg::InitDialog ? 1 : 0;
}
int OuterCloser(pf::Win dlg, pf::Msg msg, int id, int code) {
    if (msg == pf::Msg::InitDialog) pf::post_command(dlg, 700);
    if (msg == pf::Msg::Command && id == 700) inner_result = pf::dialog_box(5, dlg, Closer);
    return Closer(dlg, msg, id, code);
}

TEST_F(WindowModel, ClosingEveryModalDialogFromOutsideEndsEachNestedLoopAtOnce) {
    inner_result = 0;
    bool waited = false;
    hl.call([] { EXPECT_NE(pf::find_dialog(EditorModel(), 5), pf::Win()); });
    hl.call([] { pf::close_modal_dialogs(EditorModel()); }); // as an end request between two messages does
    hl.call([&] { waited = true; });            // no loop may wait for more input
    EXPECT_EQ(pf::dialog_box(4, main, OuterCloser), 1);
    EXPECT_EQ(inner_result, 1);
    EXPECT_FALSE(waited);
    EXPECT_EQ(pf::find_dialog(model(), 4), pf::Win());
    EXPECT_EQ(pf::find_dialog(model(), 5), pf::Win());
}

TEST_F(WindowModel, DestroyWindowSendsDestroyAndForgetsControls) {
    pf::Win list = pf::get_item(main, 107);
    pf::destroy_window(main);
    EXPECT_EQ(events.back().msg, pf::Msg::Destroy);
    EXPECT_FALSE(pf::is_window(main));
    EXPECT_FALSE(pf::is_window(list));
    EXPECT_EQ(pf::lb_count(main, 107), -1);
}

TEST_F(WindowModel, KeysOnAFocusedListNotifyOtherKeysGoToTheProcedure) {
    for (const char* t : {"a", "b"}) pf::lb_append(main, 107, t);
    hl.focus(2, 107);
    hl.key(2, pf::Key::Enter);
    hl.key(2, pf::Key::Delete);
    hl.focus(2, 101);
    hl.key(2, pf::Key::Delete); // not a list: the procedure hears of it
    hl.key(2, pf::Key::F3);
    hl.key(2, pf::Key::ShiftF3);
    Pump();
    EXPECT_EQ(events, (std::vector<Event>{{pf::Msg::Command, 107, pf::kNotifyEnter},
                                          {pf::Msg::Command, 107, pf::kNotifyDelete},
                                          {pf::Msg::KeyDown, int(pf::Key::Delete), 0},
                                          {pf::Msg::KeyDown, int(pf::Key::F3), 0},
                                          {pf::Msg::KeyDown, int(pf::Key::ShiftF3), 0}}));
    EXPECT_EQ(pf::lb_count(main, 107), 2); // the keys themselves change no list
    EXPECT_TRUE(hl.missed.empty());
}

TEST_F(WindowModel, PickActsAsAClickShowOnlyScrolls) {
    for (const char* t : {"a", "b", "c"}) pf::lb_append(main, 109, t);
    hl.select(2, 109, 0);
    hl.select(2, 109, 2, pf::kSelToggle);
    Pump();
    events.clear();
    EXPECT_EQ(pf::lb_pick(main, 109, 1), 1);
    EXPECT_EQ(events, (std::vector<Event>{{pf::Msg::Command, 109, pf::kNotifySelChange}}));
    EXPECT_EQ(pf::ctl_selection(pf::get_item(main, 109)), std::vector<int>{1}); // alone, as a plain click
    EXPECT_EQ(pf::lb_selected(main, 109), 1);
    events.clear();
    EXPECT_EQ(pf::lb_show(main, 109, 2), 2);
    EXPECT_EQ(pf::lb_pick(main, 109, 3), -1);
    EXPECT_EQ(pf::lb_show(main, 109, -1), -1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(pf::lb_selected(main, 109), 1);
}

pf::Win owner_seen = 0;
bool owner_alive_at_destroy = false;
int OwnedProc(pf::Win dlg, pf::Msg msg, int id, int code) {
    if (msg == pf::Msg::Destroy) owner_alive_at_destroy = pf::is_window(owner_seen);
    return Recorder(dlg, msg, id, code);
}

TEST_F(WindowModel, DestroyingAnOwnerDestroysItsDialogsFirstAndFocusReturns) {
    pf::set_focus(pf::get_item(main, 108));
    const pf::Win owned = pf::create_dialog(4, main, Recorder);
    EXPECT_EQ(pf::focus(model()), pf::get_item(owned, 106)); // its first tab stop
    EXPECT_EQ(pf::dialog_focus(main), pf::get_item(main, 108));
    pf::destroy_window(owned);
    EXPECT_EQ(pf::focus(model()), pf::get_item(main, 108)); // back where it was in the owner
    const pf::Win again = pf::create_dialog(4, main, OwnedProc);
    const pf::Win other = pf::create_dialog(model(), 5, 0, Recorder); // owned by nobody
    owner_seen = main;
    events.clear();
    pf::destroy_window(main);
    EXPECT_FALSE(pf::is_window(again));
    EXPECT_TRUE(pf::is_window(other));
    EXPECT_EQ(events, (std::vector<Event>{{pf::Msg::Destroy, 0, 0}, {pf::Msg::Destroy, 0, 0}}));
    EXPECT_TRUE(owner_alive_at_destroy); // the owned dialog went first
    EXPECT_EQ(pf::dialog_focus(main), pf::Win());
}

// ---- models of their own -------------------------------------------------------

namespace {
int Quiet(pf::Win, pf::Msg msg, int, int) { return msg == pf::Msg::InitDialog ? 1 : 0; }
} // namespace

// Two window models in one process, each with its own view: what happens
// in one changes nothing in the other, though their windows have the same
// numbers.
TEST(Models, TwoModelsShareNoWindowQueueFocusOrFont) {
    pf::Model one, two;
    pf::Headless view_one, view_two;
    pf::install_backend(one, &view_one);
    pf::install_backend(two, &view_two);
    const pf::Win a = pf::create_dialog(one, 2, 0, Quiet);
    const pf::Win b = pf::create_dialog(two, 2, 0, Quiet);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a.number(), b.number());
    EXPECT_NE(a, b);
    EXPECT_NE(std::hash<pf::Win>()(a), std::hash<pf::Win>()(b));
    EXPECT_EQ(std::unordered_set<pf::Win>({a, b, a}).size(), 2u);
    EXPECT_EQ(pf::create_dialog(one, 3, b, Quiet), pf::Win()); // an owner of another model

    EXPECT_EQ(pf::find_dialog(one, 2), a);
    EXPECT_EQ(pf::find_dialog(two, 2), b);
    pf::destroy_window(a);
    EXPECT_EQ(pf::find_dialog(one, 2), pf::Win());
    EXPECT_TRUE(pf::is_window(b));

    const pf::Win again = pf::create_dialog(one, 2, 0, Quiet);
    pf::set_focus(pf::get_item(again, 102));
    pf::set_focus(pf::get_item(b, 103));
    EXPECT_EQ(pf::focus(one), pf::get_item(again, 102));
    EXPECT_EQ(pf::focus(two), pf::get_item(b, 103));

    // A font of one model is unknown to the other.
    const pf::Handle font = pf::create_font(one, {15, 400, true, ""});
    ASSERT_NE(font, 0u);
    EXPECT_NE(pf::font_desc(one, font), nullptr);
    EXPECT_EQ(pf::font_desc(two, font), nullptr);
    pf::fail_create_font_after(two, 1);
    EXPECT_NE(pf::create_font(one, {}), 0u); // the other model's fault seam
    EXPECT_EQ(pf::create_font(two, {}), 0u);

    // A quit posted to one ends its loop only; the other's command waits.
    pf::post_command(b, 700);
    pf::post_quit(one, 3);
    pf::QMsg m;
    EXPECT_FALSE(pf::get_message(one, m));
    EXPECT_EQ(m.code, 3);
    ASSERT_TRUE(pf::get_message(two, m));
    EXPECT_EQ(m.kind, pf::QKind::Command);
    EXPECT_EQ(m.id, 700);
    EXPECT_EQ(m.target, b);
    EXPECT_EQ(view_one.model(), &one);
    pf::install_backend(one, nullptr);
    EXPECT_EQ(view_one.model(), nullptr);
}

// The program's pointer kept with a top-level window is found from each of
// its controls and from the dialogs it owns, and from nothing else.
TEST(Models, WindowDataIsFoundFromControlsAndOwnedDialogs) {
    pf::Model model;
    pf::Headless view;
    pf::install_backend(model, &view);
    const pf::Win main = pf::create_dialog(model, 2, 0, Quiet);
    const pf::Win owned = pf::create_dialog(4, main, Quiet);
    const pf::Win inner = pf::create_dialog(5, owned, Quiet);
    const pf::Win other = pf::create_dialog(model, 2, 0, Quiet);
    int session = 0, other_session = 0;
    EXPECT_EQ(pf::window_data(main), nullptr); // until set
    pf::set_window_data(main, &session);
    pf::set_window_data(other, &other_session);
    for (pf::Win w : {main, pf::get_item(main, 107), owned, pf::get_item(owned, 106), inner})
        EXPECT_EQ(pf::window_data(w), &session) << w.number();
    EXPECT_EQ(pf::window_data(other), &other_session);
    EXPECT_EQ(pf::window_data(pf::Win()), nullptr);
    pf::set_window_data(pf::get_item(owned, 106), nullptr); // from a control: its top-level window's
    EXPECT_EQ(pf::window_data(main), nullptr);
    pf::set_window_data(main, &session);
    pf::destroy_window(main);
    EXPECT_EQ(pf::window_data(inner), nullptr); // gone with its owner
    EXPECT_EQ(pf::window_data(other), &other_session);
}

// A modal dialog works on the caller's record: found from InitDialog on,
// from the dialog and its controls, each nested dialog its own, never the
// owner's; what the procedure leaves there is the caller's answer.
namespace {
struct Seen {
    std::string text;
    std::vector<void*> at_init; // the dialog's and a control's record at InitDialog
};
int RecordProc(pf::Win dlg, pf::Msg msg, int, int) {
    if (msg != pf::Msg::InitDialog) return 0;
    auto* seen = static_cast<Seen*>(pf::dialog_param(dlg));
    seen->at_init = {pf::dialog_param(dlg), pf::dialog_param(pf::get_item(dlg, 5102))};
    if (seen->text == "outer") {
        Seen inner{"inner", {}};
        pf::dialog_box(*dlg.model(), 5, dlg, RecordProc, &inner);
        EXPECT_EQ(inner.text, "inner answered");
        EXPECT_EQ(inner.at_init, (std::vector<void*>{&inner, &inner}));
        EXPECT_EQ(pf::dialog_param(dlg), seen); // the nested one's is not the owner's
    }
    seen->text += " answered";
    pf::end_dialog(dlg, 1);
    return 1;
}
} // namespace

TEST(Models, AModalDialogWorksOnTheCallersRecordAndLeavesItsAnswerThere) {
    pf::Model model;
    pf::Headless view;
    pf::install_backend(model, &view);
    const pf::Win main = pf::create_dialog(model, 2, 0, Quiet);
    Seen outer{"outer", {}};
    EXPECT_EQ(pf::dialog_box(model, 4, main, RecordProc, &outer), 1);
    EXPECT_EQ(outer.text, "outer answered");
    EXPECT_EQ(outer.at_init, (std::vector<void*>{&outer, &outer}));
    EXPECT_EQ(pf::dialog_param(main), nullptr); // a window run on no record
    EXPECT_EQ(pf::dialog_param(pf::get_item(main, 107)), nullptr);
    EXPECT_EQ(pf::dialog_param(pf::Win()), nullptr);
}
