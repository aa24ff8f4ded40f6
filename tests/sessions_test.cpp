// Two scenarios from different folders, each in a window of its own: what
// one window opens changes nothing of the other's folder, order of battle,
// checker and file dialogs, and neither moves the process's working folder.
#include "harness.h"

#include "app/app.h"
#include "editor/check_window.h"
#include "editor/files.h"
#include "editor/state.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// One unit, 1.1, which only the first folder's order of battle lists.
const char* kScenario = "1\r\nFolder\r\n1863 7 1 8 0 0 0 1 8\r\n10 20 30\r\n10 20 30\r\n200 300 600 500\r\n0 0 0\r\n"
                        "0 0\r\n0 0 0 0 0 0\r\n1 1.1 1 2 5 3 4 0 12 34\r\n0\r\n0\r\n0\r\n";

class Sessions : public Harness {
protected:
    static std::vector<std::string> Rows(pf::Win w, int id) {
        std::vector<std::string> out(static_cast<std::size_t>(std::max(0, pf::lb_count(w, id))));
        for (std::size_t i = 0; i < out.size(); ++i) pf::lb_text(w, id, static_cast<int>(i), out[i]);
        return out;
    }
    void SetUp() override {
        Harness::SetUp();
        for (const char* sub : {"a", "b"}) fs::create_directories(dir / sub);
        fs::copy_file(QM_TEST_DATA "/check.oob", dir / "a" / "army.oob");
        std::ofstream(dir / "b" / "army.oob") << "Other\nUnion Army\nBegin\n U 2 1 1 1 1 1 Other One\nEnd\n";
        qmtest::WriteBytes(dir / "a" / "one.scn", kScenario);
        qmtest::WriteBytes(dir / "b" / "two.scn", kScenario);
        // The settings name the order of battle relative to their folder.
        std::ofstream(ini) << "[QMW]\ndir=" << (dir / "a").string() << "/.\noob=army.oob\n";
    }
};

TEST_F(Sessions, AnOpenInOneWindowChangesNothingOfTheOther) {
    const std::string cwd = pf::current_dir();
    Start();
    const pf::Win first = Main();
    Session& one = SessionOf(first);
    ASSERT_EQ(OnOpenFile(first, (dir / "a" / "one.scn").c_str()), 1);
    ASSERT_EQ(OnCheckScenario(first), 1);
    const pf::Win check = CheckWindow(one);
    ASSERT_NE(check, pf::Win());
    const std::string check_caption = pf::window_text(check);
    EXPECT_EQ(check_caption.find("not found"), std::string::npos) << check_caption; // a/army.oob was read
    const std::vector<std::string> oob_rows = Rows(first, kIdOob);
    ASSERT_FALSE(oob_rows.empty());

    Session& two = AddSession(TheApp().shared);
    const pf::Win second = MakeMainWindow(two, MAINDP);
    ASSERT_NE(second, pf::Win());
    Pump();
    EXPECT_EQ(&SessionOf(second), &two);
    ASSERT_EQ(OnOpenFile(second, (dir / "b" / "two.scn").c_str()), 1);
    hl.answer_file(std::string("army.oob")); // typed: the second scenario's folder holds it
    pf::send_command(second, kCmdChangeOob);
    Pump();
    EXPECT_EQ(OobPath(two), (dir / "b" / "army.oob").string());
    ASSERT_FALSE(Rows(second, kIdOob).empty());
    EXPECT_NE(Rows(second, kIdOob).back().find("Other One"), std::string::npos);

    // The first window reads what it read before.
    EXPECT_EQ(one.szDir, (dir / "a").string() + "/.");
    EXPECT_EQ(one.szScnFile, (dir / "a" / "one.scn").string());
    EXPECT_EQ(OobPath(one), (dir / "a" / "army.oob").string());
    EXPECT_EQ(Rows(first, kIdOob), oob_rows);
    // With two windows open, the checker also names its scenario.
    EXPECT_EQ(pf::window_text(check), check_caption + " - " + one.szScnFile);
    EXPECT_EQ(pf::window_text(first), (dir / "a" / "one.scn").string());
    hl.answer_file(std::nullopt);
    pf::send_command(first, kCmdOpen);
    Pump();
    ASSERT_FALSE(hl.file_requests.empty());
    EXPECT_EQ(hl.file_requests.back().initial_dir, (dir / "a").string() + "/.");
    EXPECT_EQ(pf::current_dir(), cwd);
}

} // namespace
