// The Edit Units template: Unit Edit's controls with flag boxes of three
// states and the "move by" boxes, as the window model runs them.
#include "harness.h"
#include "resources/ids.h"
#include "resources/templates.h"

#include <vector>

namespace {

int Quiet(pf::Win, pf::Msg msg, int, int) { return msg == pf::Msg::InitDialog ? 1 : 0; }

enum State { kOff, kOn, kMixed };

State StateOf(pf::Win dlg, int id) {
    return pf::is_mixed(dlg, id) ? kMixed : pf::is_checked(dlg, id) ? kOn : kOff;
}

class UnitsEditTemplate : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        main = pf::create_dialog(model(), ids::kTmplMain, 0, Quiet);
        qmtest::Attach(main);
    }
    pf::Win main = 0;
};

} // namespace

TEST_F(UnitsEditTemplate, HoldsEveryControlOfUnitEditAndTheMoveByBoxes) {
    const res::Dialog* one = res::find_dialog(ids::kTmplUnitEdit);
    const res::Dialog* many = res::find_dialog(res::kUnitsEditTemplate);
    ASSERT_TRUE(one && many);
    EXPECT_STREQ(many->caption, "Edit Units");
    std::vector<int> ids_one, ids_many;
    for (const res::Control& c : one->controls)
        if (c.id != res::kNoId) ids_one.push_back(c.id);
    for (const res::Control& c : many->controls)
        if (c.id != res::kNoId && c.id != ids::units::kMoveX && c.id != ids::units::kMoveY) ids_many.push_back(c.id);
    EXPECT_EQ(ids_many, ids_one); // the same controls, in the same order
    // The move-by boxes come right after Y in the tab order.
    std::vector<int> order;
    for (const res::Control& c : many->controls)
        if (c.kind == res::Kind::Edit) order.push_back(c.id);
    const std::vector<int> boxes{ids::unit::kName, ids::unit::kSt, ids::unit::kFa, ids::unit::kMv,
                                 ids::unit::kX, ids::unit::kY, ids::units::kMoveX, ids::units::kMoveY};
    EXPECT_EQ(order, boxes);

    const pf::Win d = pf::create_dialog(res::kUnitsEditTemplate, main, Quiet);
    ASSERT_NE(d, pf::Win());
    hl.type(res::kUnitsEditTemplate, ids::units::kMoveX, "-3");
    Pump();
    EXPECT_EQ(pf::get_item_text(d, ids::units::kMoveX), "-3");
}

TEST_F(UnitsEditTemplate, FlagBoxesGoThroughThreeStatesAndUnitEditsThroughTwo) {
    const pf::Win many = pf::create_dialog(res::kUnitsEditTemplate, main, Quiet);
    const pf::Win one = pf::create_dialog(ids::kTmplUnitEdit, main, Quiet);
    for (int box : ids::unit::kFlagBoxes) {
        EXPECT_EQ(StateOf(many, box), kOff);
        std::vector<State> seen;
        for (int i = 0; i < 3; ++i) {
            hl.click(res::kUnitsEditTemplate, box);
            Pump();
            seen.push_back(StateOf(many, box));
        }
        EXPECT_EQ(seen, (std::vector<State>{kOn, kMixed, kOff})) << box;
    }
    const int box = ids::unit::kFlagBoxes[4];
    pf::set_mixed(many, box);
    EXPECT_EQ(StateOf(many, box), kMixed);
    pf::check_button(many, box, true); // setting a state leaves the third
    EXPECT_EQ(StateOf(many, box), kOn);
    pf::set_mixed(many, box);
    pf::check_button(many, box, false);
    EXPECT_EQ(StateOf(many, box), kOff);

    // Unit Edit's boxes have no third state, whatever the code asks.
    pf::set_mixed(one, box);
    EXPECT_EQ(StateOf(one, box), kOff);
    for (State want : {kOn, kOff, kOn}) {
        hl.click(ids::kTmplUnitEdit, box);
        Pump();
        EXPECT_EQ(StateOf(one, box), want);
    }
}
