// A command whose work in parts fails on a thread (memory runs out there):
// the user is told which command could not be finished, and the editor goes
// on with its scenario and its file as they were.
#include "fault/alloc_fault.h"
#include "harness.h"

#include "app/given_file.h"
#include "editor/recovery.h"
#include "editor/state.h"
#include "support/scenario_gen.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Larger than any allocation of the loop's own threads' helpers, smaller than
// what a part of a long list takes.
constexpr std::size_t kPartBytes = 256 * 1024;
constexpr int kLongUnits = 40000; // more than one batch of the reader

class CommandFailure : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        small = (dir / "small.scn").string();
        large = (dir / "large.scn").string();
        qmtest::ScenarioShape s;
        s.units = 3;
        ASSERT_TRUE(qmtest::WriteScenarioFile(small, s));
        s.units = kLongUnits;
        ASSERT_TRUE(qmtest::WriteScenarioFile(large, s));
        Start();
        EndRecovery(Cur()); // its thread is none of the work's: only the parts' threads are left
    }
    void Open(const std::string& path) {
        hl.answer_file(path);
        hl.menu(kTmplMain, kCmdOpen);
        Pump();
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    const pf::Headless::Box& LastBox() const { return hl.boxes.back(); }

    std::string small, large;
};

TEST_F(CommandFailure, AnOpenWhosePartFailsIsToldAndTheScenarioShownStays) {
    Open(small);
    ASSERT_EQ(pf::lb_count(Main(), kIdUnits), 3);
    const std::string first = ListText(kIdUnits, 0);
    const std::size_t boxes = hl.boxes.size();
    {
        qmtest::AllocFault fault(kPartBytes);
        Open(large);
    }
    EXPECT_GT(qmtest::AllocFault::refused(), 0);
    ASSERT_EQ(hl.boxes.size(), boxes + 1);
    EXPECT_EQ(LastBox().text, "Could not finish Open\nThere is not enough memory.");
    EXPECT_EQ(LastBox().caption, "Quillmoor");
    EXPECT_EQ(LastBox().icon, pf::Icon::Error);
    EXPECT_EQ(hl.cursors.back(), pf::Cursor::Arrow);
    // What is shown, and the file a Save would merge with, are the small one's.
    EXPECT_EQ(pf::lb_count(Main(), kIdUnits), 3);
    EXPECT_EQ(ListText(kIdUnits, 0), first);
    EXPECT_EQ(Cur().szScnFile, small);
    EXPECT_EQ(Cur().ScnFileOpen, 1);
    // The editor goes on: the same Open succeeds once memory is there.
    Open(large);
    EXPECT_EQ(hl.boxes.size(), boxes + 1);
    EXPECT_EQ(pf::lb_count(Main(), kIdUnits), kLongUnits);
    EXPECT_EQ(Cur().szScnFile, large);
}

TEST_F(CommandFailure, ASaveAsWhosePartFailsIsToldAndWritesNothing) {
    Open(large);
    ASSERT_EQ(pf::lb_count(Main(), kIdUnits), kLongUnits);
    const std::vector<std::string> before = Files();
    const std::string bytes = ReadFile(large);
    const std::string copy = (dir / "copy.scn").string();
    const std::size_t boxes = hl.boxes.size();
    {
        qmtest::AllocFault fault(kPartBytes);
        hl.answer_file(copy);
        hl.menu(kTmplMain, kCmdSaveAs);
        Pump();
    }
    ASSERT_EQ(hl.boxes.size(), boxes + 1);
    EXPECT_EQ(LastBox().text, "Could not finish Save as\nThere is not enough memory.");
    EXPECT_EQ(Files(), before); // no copy, no file of the writer's left behind
    EXPECT_EQ(ReadFile(large), bytes);
    EXPECT_EQ(Cur().szScnFile, large);
    hl.answer_file(copy);
    hl.menu(kTmplMain, kCmdSaveAs);
    Pump();
    EXPECT_EQ(hl.boxes.size(), boxes + 1);
    EXPECT_EQ(Cur().szScnFile, copy);
    Open(copy);
    EXPECT_EQ(pf::lb_count(Main(), kIdUnits), kLongUnits);
}

// A file given from outside (the command line, another copy) is read
// outside any command: a failed part of that read is told as Open's too.
TEST_F(CommandFailure, AGivenFileWhoseReadFailsIsToldAndTheEditorGoesOn) {
    const std::size_t boxes = hl.boxes.size();
    {
        qmtest::AllocFault fault(kPartBytes);
        EXPECT_EQ(OpenGivenFile(Cur().app, large), 0);
    }
    EXPECT_GT(qmtest::AllocFault::refused(), 0);
    ASSERT_EQ(hl.boxes.size(), boxes + 1);
    EXPECT_EQ(LastBox().text, "Could not finish Open\nThere is not enough memory.");
    EXPECT_EQ(pf::lb_count(Main(), kIdUnits), 0);
    EXPECT_EQ(Cur().szScnFile, "");
    EXPECT_EQ(OpenGivenFile(Cur().app, large), 1); // into the window that is still untouched
    EXPECT_EQ(hl.boxes.size(), boxes + 1);
    EXPECT_EQ(pf::lb_count(Main(), kIdUnits), kLongUnits);
    EXPECT_EQ(Cur().szScnFile, large);
}

} // namespace
