// A scenario file that another program changes: after Open (Save asks
// before it merges with it), while it is read (the read fails and changes
// nothing), and between qmscn's read and its write.
#include "scn_fixture.h"

#include "editor/recovery_store.h"
#include "editor/recovery_writer.h"
#include "editor/undo.h"
#include "tests/support/file_faults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace fs = std::filesystem;

namespace {

using namespace scntest;

// A scenario of many units with a later section, so that a cut falls in
// its middle and the reader takes several reads of it.
std::string big_scenario(int units, const std::string& later) {
    std::string s = "1\nChanged\n1863 7 1 8 0 0 0 1 8\n10 20 30\n10 20 30\n200 300 400 500\n0 0 0\n0 0\n0 0 0 0 0 0\n";
    for (int i = 0; i < units; ++i)
        s += "1 1." + std::to_string(i) + " 0 1 11 2 3 0 4 5\n";
    return crlf(s + "0\n0\n" + later);
}

const std::string kQuestion = " was changed by another program since it was opened. Save over it, carrying over "
                              "the later sections as they are now?";

class FileChanged : public ScnTest {
protected:
    void open_and_change() {
        spit(file, big_scenario(200, "a later section\n"));
        ASSERT_EQ(OnOpenFile(win, file.c_str()), 1);
        ResetHistory(Cur(), true);
        scn::DocErase(Cur().doc, scn::List::Units, 0);
        ASSERT_TRUE(DocumentModified(Cur()));
    }
    std::string file = path("a.scn");
};

TEST_F(FileChanged, SaveAsksBeforeMergingWithAFileChangedSinceOpen) {
    struct Change {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const std::string other = big_scenario(150, "another later section\n");
    const Change changes[] = {
        {"cut", [](const std::string& f) { ASSERT_EQ(::truncate(f.c_str(), 1500), 0); }},
        {"replaced by another scenario",
         [&](const std::string& f) {
             spit(f + ".new", other);
             fs::rename(f + ".new", f);
         }},
        {"rewritten with its time set back",
         [](const std::string& f) {
             struct stat st;
             ASSERT_EQ(::stat(f.c_str(), &st), 0);
             std::string bytes = slurp(f);
             bytes[bytes.size() - 5] = 'X';
             spit(f, bytes);
             const struct timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), times, 0), 0);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        open_and_change();
        c.make(file);
        const std::string changed = slurp(file);
        hl.boxes.clear();
        hl.answer_box(pf::kResNo);
        EXPECT_EQ(OnSaveFile(win, 0), 0);
        ASSERT_EQ(hl.boxes.size(), 1u);
        EXPECT_EQ(hl.boxes[0].text, file + kQuestion);
        EXPECT_EQ(hl.boxes[0].caption, "Quillmoor");
        EXPECT_EQ(hl.boxes[0].buttons, pf::Buttons::YesNo);
        EXPECT_EQ(slurp(file), changed);
        EXPECT_TRUE(DocumentModified(Cur()));

        // Yes saves, carrying over what the file holds now; the file written
        // is what the next Save compares with.
        hl.boxes.clear();
        hl.answer_box(pf::kResYes);
        EXPECT_EQ(OnSaveFile(win, 0), 1);
        EXPECT_EQ(hl.boxes.size(), 1u);
        EXPECT_FALSE(DocumentModified(Cur()));
        hl.boxes.clear();
        EXPECT_EQ(OnSaveFile(win, 0), 1);
        EXPECT_TRUE(hl.boxes.empty());
    }
}

TEST_F(FileChanged, SaveAsOntoTheSameFileAsksAndAnUnchangedFileIsNotAsked) {
    open_and_change();
    hl.boxes.clear();
    EXPECT_EQ(OnSaveFile(win, 0), 1);
    EXPECT_TRUE(hl.boxes.empty());
    EXPECT_NE(slurp(file).find("a later section"), std::string::npos);

    ASSERT_EQ(::truncate(file.c_str(), 1500), 0);
    hl.answer_file(file);
    hl.answer_box(pf::kResNo);
    EXPECT_EQ(OnSaveFile(win, 1), 0);
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_EQ(hl.boxes[0].text, file + kQuestion);
    EXPECT_EQ(fs::file_size(file), 1500u);
}

// A file cut while Open reads it: the read fails, named, and the scenario
// shown stays as it was.
TEST_F(FileChanged, OpenOfAFileCutWhileItIsReadChangesNothing) {
    spit(path("first.scn"), crlf("1\nFirst\n1863 7 1 8 0 0 0 1 8\n10 20 30\n10 20 30\n200 300 400 500\n0 0 0\n0 0\n"
                                 "0 0 0 0 0 0\n1 9.9 0 0 0 0 0 0 0 0\n0\n"));
    ASSERT_EQ(OnOpenFile(win, path("first.scn").c_str()), 1);
    spit(file, big_scenario(5000, "a later section\n"));
    qmtest::file_faults().after_read = [&](long given) {
        if (given > 1500)
            ::truncate(file.c_str(), 1500);
    };
    EXPECT_EQ(OnOpenFile(win, file.c_str()), 0);
    qmtest::file_faults() = pf::FileFaults{};
    ASSERT_EQ(hl.boxes.size(), 1u);
    EXPECT_EQ(hl.boxes[0].text, file + " changed while it was read");
    EXPECT_EQ(Cur().scn_file.title, "First");
    EXPECT_EQ(units().size(), 1u);
    EXPECT_EQ(Cur().szScnFile, path("first.scn"));
}

// The recovery writer merges only with the file as it was read: once it
// changed, the recovery holds the known sections without any of it.
TEST_F(FileChanged, TheRecoveryFileIsNotMergedWithAChangedFile) {
    open_and_change();
    ASSERT_EQ(::truncate(file.c_str(), 1500), 0);
    scn::StringSink sink;
    scn::WriteScenario(Cur().doc, nullptr, sink);
    RecoveryWriter w;
    w.start(Cur().doc, path("run"), 0);
    w.set_modified(true, RecoveryInfo{});
    ASSERT_TRUE(w.flush()) << w.last_error();
    w.stop();
    EXPECT_EQ(slurp(path("run.scn")), crlf(sink.out));
}

// qmscn, run as a user runs it, with another program cutting the file at
// a chosen moment (a preloaded hook cuts it before its Nth open, or after
// the Nth read of the program).
class QmscnFileChanged : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef QM_FAULT_HOOK
        GTEST_SKIP() << "no fault hook built";
#endif
        spit(in, big_scenario(20000, "a later section\n"));
    }
    struct ToolRun {
        int code;
        std::string err;
    };
    ToolRun run(const std::string& env, const std::string& args) {
#ifdef QM_FAULT_HOOK
        const std::string err = dir.str() + "/err.txt";
        const std::string cmd = "env ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=" QM_FAULT_HOOK " " + env +
                                " " QMSCN_PATH " " + args + " >/dev/null 2>" + err;
        const int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(err)};
#else
        (void)env;
        (void)args;
        return {};
#endif
    }
    qmtest::ScratchDir dir{"qm-changed"};
    std::string in = dir.str() + "/in.scn";
};

TEST_F(QmscnFileChanged, AFileCutWhileItIsReadIsAFailedRead) {
    struct Case {
        std::string args;
        int code;
    };
    const std::string out = dir.str() + "/out";
    for (const Case& c : {Case{"dump " + in, 1}, Case{"resave " + in + " " + out + ".scn", 1},
                          Case{"map " + in + " -o " + out + ".svg", 1}, Case{"check " + in, 3}}) {
        SCOPED_TRACE(c.args);
        spit(in, big_scenario(20000, "a later section\n"));
        // The first read of the file takes its first 64 KiB; then it is cut.
        const ToolRun r = run("QM_CUT_PATH=" + in + " QM_CUT_AFTER_READ=1 QM_CUT_SIZE=1500", c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(in + " changed while it was read"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out + ".scn"));
        EXPECT_FALSE(fs::exists(out + ".svg"));
    }
}

TEST_F(QmscnFileChanged, ResaveInPlaceLooksAgainBeforeItReplacesTheFile) {
    // Cut after qmscn read it and before it opens it again to carry its
    // later sections over.
    const ToolRun r = run("QM_CUT_PATH=" + in + " QM_CUT_AT=2 QM_CUT_SIZE=1500", "resave " + in + " " + in);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find(in + " changed while it was read"), std::string::npos) << r.err;
    EXPECT_EQ(fs::file_size(in), 1500u);
}

} // namespace
