// The recovery file as it really happens: the editor program, driven by real
// input events on the offscreen platform, is killed with SIGKILL after its
// changes reached the recovery file, started again, asked, and saves what it
// would have saved before the kill. An end signal keeps the changes too, with
// a dialog open as well.
#include "editor/recovery_store.h"
#include "support/files.h"
#include "support/slow_sender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

class RealProgram : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(scratch.path() / "Scenarios");
        fs::copy_file(QM_TEST_DATA "/undo.scn", scn);
        write_settings();
    }
    void write_settings() {
        qmtest::WriteBytes(ini, "[QMW]\r\ndir=" + scratch.str() + "\r\noob=" QM_TEST_DATA "/oob_worked.oob\r\n");
    }
    // Starts the driven editor with a script and arguments.
    void start(const std::string& script, std::vector<std::string> args = {}) {
        qmtest::WriteBytes(scratch.path() / "script", script);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            const int err = open((scratch.str() + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (err >= 0) dup2(err, 2);
            close(fds[0]);
            close(fds[1]);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("QMX_DRIVE", (scratch.str() + "/script").c_str(), 1);
            setenv("QMX_INI", ini.c_str(), 1);
            setenv("QMX_LOCK", (scratch.str() + "/qmedt.lock").c_str(), 1);
            setenv("XDG_STATE_HOME", (scratch.str() + "/state").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (scratch.str() + "/config").c_str(), 1); // where Qt keeps its own
            unsetenv("QMX_SCREENSHOT");
            unsetenv("QMX_PAINT_FD");
            for (const std::string& e : child_env) {
                const std::size_t eq = e.find('=');
                if (eq == std::string::npos)
                    unsetenv(e.c_str());
                else
                    setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
            std::vector<char*> argv{const_cast<char*>(QMEDT_DRIVEN_PATH)};
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(QMEDT_DRIVEN_PATH, argv.data());
            _exit(121);
        }
        close(fds[1]);
        out = fds[0];
        said.clear();
    }
    // Waits for the script's "DONE"; false after 30 s or when it got stuck.
    bool done() {
        const auto until = Clock::now() + std::chrono::seconds(30);
        while (said.find("DONE\n") == std::string::npos && said.find("STUCK") == std::string::npos &&
               Clock::now() < until) {
            pollfd p{out, POLLIN, 0};
            if (poll(&p, 1, 100) > 0) {
                char buf[512];
                const ssize_t n = read(out, buf, sizeof buf);
                if (n <= 0) break;
                said.append(buf, static_cast<std::size_t>(n));
            }
        }
        return said.find("DONE\n") != std::string::npos;
    }
    // Exit status (128 + signal when killed); -1 when it did not end within
    // `limit_ms` (it is then killed).
    int end_with(int sig, int limit_ms = 10000) {
        kill(pid, sig);
        for (int i = 0; i < limit_ms / 10; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                close(out);
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(out);
        return -1;
    }
    // The recovery files in the state folder, by extension.
    std::vector<fs::path> recovery(const std::string& ext) const {
        std::vector<fs::path> found;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(scratch.path() / "state" / "qmedt", ec))
            if (e.path().extension() == ext) found.push_back(e.path());
        return found;
    }
    // Waits until the one recovery file holds `bytes`; how long it took.
    std::chrono::milliseconds until_recovery_holds(const std::string& bytes) {
        const auto from = Clock::now();
        while (Clock::now() - from < std::chrono::seconds(10)) {
            const auto files = recovery(".scn");
            if (files.size() == 1 && qmtest::ReadBytes(files[0]) == bytes) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from);
    }

    // Changes through the mouse and the keyboard: a unit added from the order
    // of battle, another deleted, the title typed, a First Turn choice undone
    // with Ctrl+Z, a reserve group deleted.
    std::string edits() const {
        return "about\n"
               "pick 109 2\nclick 2 120\n"
               "pick 107 2\nclick 2 121\n"
               "type 2 101  Hill\n"
               "click 2 117\nkeys 2 101 Ctrl+Z\n"
               "pick 108 0\nclick 2 123\n"
               "expect " + expected.string() + "\n"
               "done\n";
    }

    // In memory when the system has such a folder: the time an end takes is
    // then the program's own, not the disk's.
    static fs::path memory_folder() {
        std::error_code ec;
        return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::path();
    }
    qmtest::ScratchDir scratch{"qm_recovery", memory_folder()};
    fs::path scn = scratch.path() / "Scenarios" / "undo.scn";
    fs::path expected = scratch.path() / "expected.scn";
    std::string ini = scratch.str() + "/qmx.ini";
    std::vector<std::string> child_env; // NAME=VALUE set, NAME unset, after the above
    pid_t pid = -1;
    int out = -1;
    std::string said;
};

TEST_F(RealProgram, AKilledEditorsChangesComeBackAndSaveAsTheyWouldHave) {
    const std::string original = qmtest::ReadBytes(scn);
    start(edits(), {scn.string()});
    ASSERT_TRUE(done()) << said;
    const std::string want = qmtest::ReadBytes(expected);
    EXPECT_NE(want.find("Undo Ridge Hill\r\n"), std::string::npos);
    EXPECT_NE(want.find("1863 7 1 6 0 1 0 1 12\r\n"), std::string::npos); // the First Turn click undone
    EXPECT_EQ(want.find("    2.1.1"), std::string::npos);                 // the first reserve group gone
    EXPECT_NE(want.find("8 a later section the editor keeps as it is\r\n"), std::string::npos);
    EXPECT_LT(until_recovery_holds(want), std::chrono::seconds(5));
    EXPECT_EQ(end_with(SIGKILL), 128 + SIGKILL);
    ASSERT_EQ(recovery(".scn").size(), 1u);
    RecoveryInfo info;
    ASSERT_TRUE(ParseInfo(qmtest::ReadBytes(recovery(".info").at(0)), info));
    EXPECT_EQ(info.path, scn.string());
    EXPECT_EQ(qmtest::ReadBytes(scn), original); // nothing saved yet

    start("about\nanswer Restore\nmenu F S\ndone\n");
    ASSERT_TRUE(done()) << said;
    EXPECT_EQ(said.rfind("BOX Unsaved changes to " + scn.string() + " from ", 0), 0u) << said;
    EXPECT_NE(said.find(" were found. Restore them?\n"), std::string::npos) << said;
    EXPECT_EQ(qmtest::ReadBytes(scn), want);
    EXPECT_EQ(end_with(SIGTERM), 0);
    EXPECT_TRUE(recovery(".scn").empty()); // saved: nothing left to recover
    EXPECT_TRUE(recovery(".info").empty());
}

// Two windows, each with changes, killed together: each kept its own
// recovery file, and the next start asks about both and brings them back
// as two windows, each saving what it would have saved before the kill.
TEST_F(RealProgram, TwoKilledWindowsComeBackAsTwoWindows) {
    const fs::path second = scratch.path() / "second.scn";
    start("about\npick 109 2\nclick 2 120\nexpect " + expected.string() +
              "\nmenu F W\nawait windows 2\npick 109 2\nclick 2 120\nexpect " + second.string() + "\ndone\n",
          {scn.string()});
    ASSERT_TRUE(done()) << said;
    std::vector<std::string> want = {qmtest::ReadBytes(expected), qmtest::ReadBytes(second)};
    std::sort(want.begin(), want.end());
    auto kept = [&] {
        std::vector<std::string> now;
        for (const fs::path& f : recovery(".scn")) now.push_back(qmtest::ReadBytes(f));
        std::sort(now.begin(), now.end());
        return now;
    };
    for (int i = 0; i < 500 && kept() != want; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(kept(), want); // one file a window
    EXPECT_EQ(end_with(SIGKILL), 128 + SIGKILL);

    const std::string windows = (scratch.path() / "window").string();
    start("about\nanswer Restore\nanswer Restore\nawait windows 2\nwindows " + windows + "\ndone\n");
    ASSERT_TRUE(done()) << said;
    EXPECT_NE(said.find("BOX Unsaved changes to " + scn.string() + " from "), std::string::npos) << said;
    EXPECT_NE(said.find("BOX Unsaved changes to NONAME.SCN from "), std::string::npos) << said;
    EXPECT_NE(said.find("WINDOW " + scn.string() + " *\n"), std::string::npos) << said;
    EXPECT_NE(said.find("WINDOW NONAME.SCN *\n"), std::string::npos) << said;
    std::vector<std::string> back = {qmtest::ReadBytes(windows + ".1"), qmtest::ReadBytes(windows + ".2")};
    std::sort(back.begin(), back.end());
    EXPECT_EQ(back, want);
    EXPECT_FALSE(fs::exists(windows + ".3")); // no third window
    EXPECT_EQ(end_with(SIGTERM), 0);
}

TEST_F(RealProgram, AnEndSignalKeepsTheChangesForTheNextStart) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        fs::remove_all(scratch.path() / "state");
        start("about\npick 109 2\nclick 2 120\nexpect " + expected.string() + "\ndone\n", {scn.string()});
        ASSERT_TRUE(done()) << said;
        EXPECT_EQ(end_with(sig), 0); // at once, without waiting for the writer's moment
        ASSERT_EQ(recovery(".scn").size(), 1u);
        EXPECT_EQ(qmtest::ReadBytes(recovery(".scn")[0]), qmtest::ReadBytes(expected));
        EXPECT_NE(qmtest::ReadBytes(ini).find("oob="), std::string::npos); // the settings written
    }
}

// A file named on the command line that is not there is named as missing;
// the editor goes on with a new scenario.
TEST_F(RealProgram, AMissingFileOnTheCommandLineIsNamed) {
    start("answer Ok\nabout\ndone\n", {"missing.scn"});
    ASSERT_TRUE(done()) << said;
    EXPECT_EQ(said, "BOX missing.scn does not exist.\nDONE\n");
    EXPECT_EQ(end_with(SIGTERM), 0);
}

// The end of a session: the session manager's end signal, and SIGKILL a
// second later. Whatever dialog is open ends as Cancel (what was typed into
// it is not kept), the changes made before it reach the recovery file, and
// the settings are written.
TEST_F(RealProgram, AnEndSignalEndsAnOpenDialogAsCancelAndKeepsTheChanges) {
    struct Case {
        const char* dialog;
        const char* steps; // opens the dialog and types into it
    };
    const Case cases[] = {
        {"Victory Conditions", "menu E V\nawait 5\ntype 5 3101 7\n"},
        {"Objectives", "menu E O\nawait 4\ntype 4 106 7\n"},
        {"Unit Edit", "pick 107 0\ndouble 107 0\nawait 3\ntype 3 116 7\n"},
        {"Reserves", "pick 108 0\ndouble 108 0\nawait 6\ntype 6 119 7\n"},
        {"Open", "menu F O\nanswer No\nawait file\n"},
        {"Save As", "menu F A\nawait file\n"},
    };
    for (const Case& c : cases)
        for (int sig : {SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(c.dialog) + ", " + strsignal(sig));
            fs::remove_all(scratch.path() / "state");
            write_settings();
            start("about\npick 109 2\nclick 2 120\nexpect " + expected.string() + "\n" + c.steps + "done\n",
                  {scn.string()});
            ASSERT_TRUE(done()) << said;
            fs::remove(ini);
            EXPECT_EQ(end_with(sig, 1000), 0);
            ASSERT_EQ(recovery(".scn").size(), 1u);
            EXPECT_EQ(qmtest::ReadBytes(recovery(".scn")[0]), qmtest::ReadBytes(expected));
            EXPECT_NE(qmtest::ReadBytes(ini).find("oob="), std::string::npos); // the settings written
        }
}

// Nobody sees a message box at that moment: a failure goes to standard error.
TEST_F(RealProgram, AnEndSignalTellsAFailedSettingsWriteOnStandardError) {
    start("about\npick 109 2\nclick 2 120\ndone\n", {scn.string()});
    ASSERT_TRUE(done()) << said;
    fs::remove(ini);
    fs::create_directory(ini); // the settings file cannot be written now
    EXPECT_EQ(end_with(SIGTERM, 1000), 0);
    const std::string err = qmtest::ReadBytes(scratch.path() / "stderr");
    EXPECT_NE(err.find("qmedt: Could not save the settings to " + ini), std::string::npos) << err;
    EXPECT_EQ(recovery(".scn").size(), 1u);
}

// A program of the user that connects to the hand-off socket, sends one
// byte and stops does not hold up the end.
TEST_F(RealProgram, AStuckHandOffSenderDoesNotDelayAnEndSignal) {
    start("about\npick 109 2\nclick 2 120\ndone\n", {scn.string()});
    ASSERT_TRUE(done()) << said;
    qmtest::SlowSender stuck((scratch.path() / "qmedt.sock").string(), "/stuck.scn", 0);
    while (stuck.sent() < 1 && stuck.ended() == -1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(stuck.sent(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the editor has its byte
    EXPECT_EQ(end_with(SIGTERM, 1000), 0);
    EXPECT_EQ(recovery(".scn").size(), 1u);
}

// Without a safe folder for the single-copy lock the editor does not start:
// it says so, naming the folders, and ends with 1 before any window.
TEST_F(RealProgram, WithoutASafeFolderForTheLockTheStartIsRefused) {
    fs::create_directories(scratch.path() / "tmp");
    fs::create_directories(scratch.path() / "state" / "qmedt");
    const fs::path own = scratch.path() / "tmp" / ("qmedt-" + std::to_string(getuid()));
    const fs::path run = scratch.path() / "state" / "qmedt" / "run";
    fs::create_directory_symlink(scratch.path(), own);
    fs::create_directory_symlink(scratch.path(), run);
    child_env = {"QMX_LOCK", "XDG_RUNTIME_DIR", "TMPDIR=" + (scratch.path() / "tmp").string()};
    start("answer Ok\ndone\n");
    EXPECT_FALSE(done()); // it ends after the message
    EXPECT_EQ(end_with(0), 1);
    const std::string text = "Scenerio Editor cannot start.\nThere is no safe folder for its lock: not " +
                             own.string() + " (it is a link), nor " + run.string() + " (it is a link).";
    EXPECT_EQ(said, "BOX " + text + "\n");
    EXPECT_NE(qmtest::ReadBytes(scratch.path() / "stderr").find("qmedt: " + text + "\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(scratch.path() / "qmedt.sock"));
}

} // namespace
