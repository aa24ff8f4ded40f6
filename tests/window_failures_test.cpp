// A part of the work that throws in one of the editor's own windows (the
// map, the checker, the change list) or on the map's canvas: the user is
// told "Could not ..." with the reason, and the editor goes on.
#include "harness.h"

#include "editor/command_failure.h"
#include "editor/files.h"
#include "editor/map_window.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "resources/templates.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace {

// A view whose next notification for a window of one template (or a
// control of it) throws, as a part of the work would.
class FailingView : public pf::Headless {
public:
    void fail_next(int tmpl) { tmpl_ = tmpl; }
    bool armed() const { return tmpl_ != 0; }

    void on_change(pf::Win w, pf::Change what) override {
        maybe_fail(w);
        Headless::on_change(w, what);
    }
    void on_list_rows(pf::Win list, pf::Rows what, int index, int count) override {
        maybe_fail(list);
        Headless::on_list_rows(list, what, index, count);
    }
    void on_list_repaint(pf::Win list) override {
        maybe_fail(list);
        Headless::on_list_repaint(list);
    }
    void on_canvas(pf::Win ctl, const pf::PixelRect* area) override {
        maybe_fail(ctl);
        Headless::on_canvas(ctl, area);
    }
    bool save_canvas_image(pf::Win ctl, const std::string& path, bool whole) override {
        maybe_fail(ctl);
        return Headless::save_canvas_image(ctl, path, whole);
    }

private:
    void maybe_fail(pf::Win w) {
        const pf::Win dlg = pf::control_template(w) ? pf::parent_of(w) : w;
        const res::Dialog* t = pf::template_of(dlg);
        if (!tmpl_ || !t || t->number != tmpl_) return;
        tmpl_ = 0;
        throw std::runtime_error("The part failed.");
    }
    int tmpl_ = 0;
};

class WindowFailures : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        qmtest::WriteBytes(ini, "[QMW]\ndir=" + dir.string() + "\noob=" QM_EXAMPLES "/main.oob\n");
        pf::install_backend(model(), &view);
        Start();
        ASSERT_EQ(OnOpenFile(Main(), QM_EXAMPLES "/sample.scn"), 1);
    }
    void TearDown() override {
        EXPECT_TRUE(view.unanswered.empty()) << view.unanswered.front();
        Harness::TearDown();
    }
    pf::Win Open(int command, int tmpl) {
        view.menu(kTmplMain, command);
        Pump();
        return pf::find_dialog(model(), tmpl);
    }
    // The boxes shown since `from`, as their texts.
    std::vector<std::string> BoxesSince(std::size_t from) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < view.boxes.size(); ++i) out.push_back(view.boxes[i].text);
        return out;
    }
    // Add Unit from the main window still works.
    void EditorGoesOn() {
        const int units = Cur().doc.units.size();
        view.select(kTmplMain, kIdOob, 2);
        view.click(kTmplMain, kIdAddUnit);
        Pump();
        EXPECT_EQ(Cur().doc.units.size(), units + 1);
    }
    FailingView view;
};

struct WorkCase {
    const char* what;
    int open, tmpl;                                  // the View command that opens the window, its template
    std::function<void(pf::Win)> act; // the user's act in the window
    std::string told;
};

TEST_F(WindowFailures, AFailedPartInTheMapCheckerOrChangeListWindowIsToldAndTheEditorGoesOn) {
    const std::string kWhy = "\nThe part failed.";
    auto post = [](int id) { return [id](pf::Win w) { pf::post_command(w, id); }; };
    const WorkCase cases[] = {
        {"Check again", kCmdCheck, kTmplCheck, post(ids::check::kCheckAgain),
         "Could not finish the work of the Check scenario window" + kWhy},
        {"List again", kCmdChanges, kTmplChanges, post(ids::changes::kListAgain),
         "Could not finish the work of the Changes since saved window" + kWhy},
        {"Save map as", kCmdMap, res::kMapTemplate,
         [this](pf::Win) {
             view.answer_file((dir / "map.png").string());
             view.menu(res::kMapTemplate, ids::mapwin::kCmdSaveMap);
         },
         "Could not finish Save map as" + kWhy},
    };
    for (const WorkCase& c : cases) {
        SCOPED_TRACE(c.what);
        const pf::Win w = Open(c.open, c.tmpl);
        ASSERT_NE(w, pf::Win());
        const std::size_t boxes = view.boxes.size();
        view.fail_next(c.tmpl);
        c.act(w);
        Pump();
        EXPECT_FALSE(view.armed()); // the part did run, and threw
        EXPECT_EQ(BoxesSince(boxes), std::vector<std::string>{c.told});
        EXPECT_EQ(view.boxes.back().icon, pf::Icon::Error);
        // The window stays and does the same work again without the fault.
        EXPECT_TRUE(pf::is_window(w));
        c.act(w);
        Pump();
        EXPECT_EQ(view.boxes.size(), boxes + 1);
        EditorGoesOn();
        view.close(c.tmpl);
        Pump();
    }
}

// A window whose opening fails is told, and closed again: opened once more
// it is whole.
TEST_F(WindowFailures, AWindowWhoseOpeningFailsIsClosedAndOpensAgain) {
    const std::size_t boxes = view.boxes.size();
    view.fail_next(kTmplCheck);
    EXPECT_EQ(Open(kCmdCheck, kTmplCheck), pf::Win());
    EXPECT_FALSE(view.armed());
    EXPECT_EQ(BoxesSince(boxes), std::vector<std::string>{"Could not finish opening the Check scenario window\n"
                                                          "The part failed."});
    const pf::Win w = Open(kCmdCheck, kTmplCheck);
    ASSERT_NE(w, pf::Win());
    EXPECT_EQ(pf::window_text(w), "Check scenario: 0 errors, 0 warnings"); // the sample's findings, worked out
    EXPECT_EQ(view.boxes.size(), boxes + 1);
    EditorGoesOn();
}

// The map's answer to the wheel and to a new size, run from the loop and
// from the view, outside any command.
TEST_F(WindowFailures, AFailedPartOfTheMapsCanvasWorkIsToldAndTheMapGoesOn) {
    const pf::Win map = Open(kCmdMap, res::kMapTemplate);
    ASSERT_NE(map, pf::Win());
    const pf::Win canvas = pf::get_item(map, ids::mapwin::kCanvas);
    pf::canvas_resized(canvas, 800, 600);
    Pump();
    const std::size_t boxes = view.boxes.size();
    pf::CanvasInput wheel;
    wheel.event = pf::CanvasEvent::Wheel;
    wheel.x = 400;
    wheel.y = 300;
    wheel.delta = 120;
    view.fail_next(res::kMapTemplate);
    view.canvas(res::kMapTemplate, ids::mapwin::kCanvas, wheel);
    Pump();
    view.fail_next(res::kMapTemplate);
    pf::canvas_resized(canvas, 700, 500);
    Pump();
    EXPECT_EQ(BoxesSince(boxes), (std::vector<std::string>{"Could not finish the zoom of the map\nThe part failed.",
                                                           "Could not fit the map to its window\nThe part failed."}));
    EXPECT_EQ(view.boxes[boxes].owner, map);
    // The map goes on: the wheel zooms, a click on empty ground is taken.
    view.canvas_updates.clear();
    view.canvas(res::kMapTemplate, ids::mapwin::kCanvas, wheel);
    Pump();
    EXPECT_FALSE(view.canvas_updates.empty());
    EXPECT_EQ(view.boxes.size(), boxes + 2);
    EditorGoesOn();
}

// The names the user reads for each kind of canvas input.
TEST(CanvasFailedText, NamesTheInputAsTheUserGaveIt) {
    const std::exception_ptr failed = std::make_exception_ptr(std::bad_alloc());
    pf::CanvasInput drag;
    drag.event = pf::CanvasEvent::Move;
    drag.buttons = pf::kButtonLeft;
    pf::CanvasInput drop;
    drop.event = pf::CanvasEvent::Drop;
    EXPECT_EQ(CanvasFailedText(pf::CanvasWork::Input, &drag, failed),
              "Could not finish the drag on the map\nThere is not enough memory.");
    EXPECT_EQ(CanvasFailedText(pf::CanvasWork::Input, &drop, failed),
              "Could not finish the drop on the map\nThere is not enough memory.");
    EXPECT_EQ(CanvasFailedText(pf::CanvasWork::Paint, nullptr, failed),
              "Could not draw the map\nThere is not enough memory.");
}

} // namespace

TEST_F(WindowFailures, AMainWindowCloseWhosePartThrowsIsToldAndTheWindowStays) {
    const std::string copy = (dir / "copy.scn").string();
    qmtest::WriteBytes(copy, qmtest::ReadBytes(QM_EXAMPLES "/sample.scn"));
    ASSERT_EQ(OnOpenFile(Main(), copy.c_str()), 1);
    view.type(kTmplMain, kIdTitle, "X");
    Pump();
    ASSERT_TRUE(DocumentModified(Cur()));
    const std::size_t boxes = view.boxes.size();
    view.answer_box(pf::kResYes); // saved, then the window would go
    view.fail_next(kTmplMain);    // the close's first change of the window throws
    view.close(kTmplMain);
    Pump();
    EXPECT_FALSE(view.armed());
    ASSERT_EQ(view.boxes.size(), boxes + 2); // the question, then the failure
    EXPECT_EQ(view.boxes.back().text.rfind("Could not finish closing", 0), 0u) << view.boxes.back().text;
    EXPECT_EQ(view.boxes.back().icon, pf::Icon::Error);
    EXPECT_TRUE(pf::is_window(Main()));
    EditorGoesOn();
}
