// Files that only look like scenarios (lines the reader would split), the
// copies of old bytes that cut-off saves leave, and loops of links: told by
// Open and by qmscn alike.
#include "scn_fixture.h"

#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace fs = std::filesystem;

namespace {

using namespace scntest;

const std::string kHead = "1863 7 1 6 0 0 0 1 8\n10 20 30\n10 20 30\n200 300 400 500\n0 0 0\n0 0\n0 0 0 0 0 0\n";
const std::string kTail = "0\n0\na later section\n";

struct Split {
    const char* what;
    std::string file;
};

std::vector<Split> split_files() {
    return {
        // Its overflow reads as a header line of numbers.
        {"a title of 150 characters",
         crlf("1\n" + std::string(99, 'T') + "7281 7 1 8 0 0 0 1 8 " + std::string(30, '7') + "\n" + kHead +
              "1 1.1 0 0 0 0 0 0 0 0\n" + kTail)},
        {"a unit line of 70,000 characters",
         crlf("1\nLong unit\n" + kHead + "1 1.1 0 0 " + std::string(70000, '7') + " 0 0 0 0 0\n" + kTail)},
    };
}

struct ToolRun {
    int code;
    std::string err;
};

// qmscn as a user runs it; `hook` sets the preloaded fault hook going.
ToolRun qmscn(const std::string& args, const std::string& dir, const std::string& hook = "") {
    const std::string err = dir + "/err.txt";
    std::string env;
#ifdef QM_FAULT_HOOK
    if (!hook.empty())
        env = "env ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=" QM_FAULT_HOOK " " + hook + " ";
#endif
    const int status = std::system((env + QMSCN_PATH + " " + args + " >/dev/null 2>" + err).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(err)};
}

class ScenarioShape : public ScnTest {};

TEST_F(ScenarioShape, OpenAsksAboutLinesTheReaderWouldSplit) {
    spit(path("first.scn"), crlf("1\nFirst\n" + kHead + "1 9.9 0 0 0 0 0 0 0 0\n" + kTail));
    for (const Split& s : split_files()) {
        SCOPED_TRACE(s.what);
        ASSERT_EQ(OnOpenFile(win, path("first.scn").c_str()), 1);
        spit(path("split.scn"), s.file);
        hl.boxes.clear();
        hl.answer_box(pf::kResNo);
        EXPECT_EQ(OnOpenFile(win, path("split.scn").c_str()), 0);
        ASSERT_EQ(hl.boxes.size(), 1u);
        EXPECT_EQ(hl.boxes[0].text, "split.scn does not look like a scenario file. Open it anyway?");
        EXPECT_EQ(Cur().scn_file.title, "First");
        EXPECT_EQ(Cur().szScnFile, path("first.scn"));
        EXPECT_EQ(Cur().szDir, dir + "/.");

        hl.boxes.clear();
        hl.answer_box(pf::kResYes);
        EXPECT_EQ(OnOpenFile(win, path("split.scn").c_str()), 1);
        EXPECT_EQ(hl.boxes.size(), 1u);
        EXPECT_EQ(Cur().szScnFile, path("split.scn"));
    }
}

TEST_F(ScenarioShape, ResaveRefusesLinesItWouldSplitUnlessForced) {
    for (const Split& s : split_files()) {
        SCOPED_TRACE(s.what);
        spit(path("split.scn"), s.file);
        ToolRun r = qmscn("resave " + path("split.scn") + " " + path("split.scn"), dir);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("does not look like a scenario file; nothing was written"), std::string::npos) << r.err;
        EXPECT_EQ(slurp(path("split.scn")), s.file);
        EXPECT_EQ(qmscn("resave " + path("split.scn") + " " + path("out.scn") + " --force", dir).code, 0);
    }
}

// A copy of old bytes that a cut-off in-place save left is told when the
// file is opened or read by qmscn, and kept; one a save still holds is not.
TEST_F(ScenarioShape, CopiesLeftByCutOffSavesAreToldAndKept) {
    const std::string file = path("a.scn"), left = file + ".before-save-Ab3dE9", held = file + ".before-save-Zz9yX8";
    spit(file, crlf("1\nA\n" + kHead + "1 1.1 0 0 0 0 0 0 0 0\n" + kTail));
    spit(left, "old bytes");
    spit(held, "a save running now");
    const int fd = ::open(held.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    ASSERT_EQ(OnOpenFile(win, file.c_str()), 1);
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_EQ(hl.boxes[0].text, "An interrupted save of " + file + " left its old contents in\n" + left);
    for (const char* args : {"dump ", "check ", "resave "}) {
        SCOPED_TRACE(args);
        const ToolRun r = qmscn(args + file + (std::string(args) == "resave " ? " " + file : ""), dir);
        EXPECT_NE(r.err.find("An interrupted save of " + file + " left its old contents in " + left),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find(held), std::string::npos) << r.err;
    }
    EXPECT_EQ(slurp(left), "old bytes");
    ::close(fd);
}

// An in-place save whose copy of the old bytes cannot be removed says so
// rather than leave it unmentioned.
TEST_F(ScenarioShape, ACopyThatCouldNotBeRemovedIsTold) {
#ifdef QM_FAULT_HOOK
    const std::string file = path("a.scn");
    spit(file, crlf("1\nA\n" + kHead + "1 1.1 0 0 0 0 0 0 0 0\n" + kTail));
    fs::create_hard_link(file, path("second.scn")); // written in place
    const ToolRun r = qmscn("resave " + file + " " + file, dir, "QM_FAIL_CALL=unlink QM_FAIL_AT=1");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("Saved " + file + ", but could not remove the copy of its old contents " + file +
                         ".before-save-"),
              std::string::npos)
        << r.err;
#else
    GTEST_SKIP() << "no fault hook built";
#endif
}

// A loop of links is named as one by Open and every qmscn command.
TEST_F(ScenarioShape, ALoopOfLinksIsToldAsOne) {
    fs::create_symlink(path("b.scn"), path("a.scn"));
    fs::create_symlink(path("a.scn"), path("b.scn"));
    const std::string loop = "Too many levels of symbolic links";
    EXPECT_EQ(OnOpenFile(win, path("a.scn").c_str()), 0);
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_NE(hl.boxes[0].text.find(loop), std::string::npos) << hl.boxes[0].text;
    spit(path("ok.scn"), crlf("1\nA\n" + kHead + kTail));
    const std::string a = path("a.scn");
    const std::string ok = path("ok.scn"), out = path("out.scn");
    // check goes on without an order of battle it cannot read, and says so.
    struct Case {
        std::string args;
        bool fails;
    };
    for (const Case& c : {Case{"dump " + a, true}, Case{"text " + a, true}, Case{"resave " + a + " " + out, true},
                          Case{"resave " + ok + " " + a, true}, Case{"new " + a, true}, Case{"check " + a, true},
                          Case{"check " + ok + " --oob " + a, false}, Case{"map " + a + " -o " + path("m.svg"), true},
                          Case{"map " + ok + " -o " + a, true},
                          Case{"map " + ok + " --oob " + a + " -o " + path("m.svg"), true}, Case{"oob " + a, true},
                          Case{"diff " + a + " " + ok, true}, Case{"merge " + ok + " " + a + " " + ok + " -o " + out, true},
                          Case{"merge " + ok + " " + ok + " " + ok + " -o " + a, true}, Case{"load " + a + " -o " + out, true}}) {
        SCOPED_TRACE(c.args);
        const ToolRun r = qmscn(c.args, dir);
        EXPECT_EQ(r.code != 0, c.fails);
        EXPECT_NE(r.err.find(loop), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("No such file"), std::string::npos) << r.err;
    }
}

} // namespace
