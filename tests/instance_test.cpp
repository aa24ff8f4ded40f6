// Previous-instance lock: refused while another process holds it, taken
// over once the holder has ended, however it ended.
#include "platform/instance.h"

#include "support/files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Instance : public ::testing::Test {
protected:
    void SetUp() override { setenv("QMX_LOCK", lock.c_str(), 1); }
    void TearDown() override { pf::release_instance_lock(); }
    // Whether a separate process gets the lock.
    static bool child_acquires() {
        pid_t pid = fork();
        if (pid == 0)
            _exit(pf::acquire_instance_lock("qmedt") ? 0 : 3);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status));
        return WEXITSTATUS(status) == 0;
    }
    std::string content() {
        return qmtest::ReadBytes(lock);
    }
    static std::string pid_line(pid_t pid) { return std::to_string(pid) + "\n"; }

    qmtest::SavedEnv env{"QMX_LOCK", "XDG_RUNTIME_DIR", "TMPDIR"};
    qmtest::ScratchDir scratch{"qm_lock"};
    std::string dir = scratch.str();
    std::string lock = dir + "/qmedt.lock";
};

TEST_F(Instance, SecondCopyIsRefusedWhileTheFirstHoldsTheLock) {
    EXPECT_TRUE(child_acquires()); // free: the child takes it and ends
    ASSERT_TRUE(pf::acquire_instance_lock("qmedt"));
    EXPECT_EQ(content(), pid_line(getpid())); // reading the file keeps the lock
    EXPECT_FALSE(child_acquires());
    EXPECT_FALSE(child_acquires());
    EXPECT_TRUE(pf::acquire_instance_lock("qmedt")); // the holder itself
    EXPECT_EQ(content(), pid_line(getpid()));

    pf::release_instance_lock();
    EXPECT_FALSE(fs::exists(lock));
    EXPECT_TRUE(child_acquires());
}

TEST_F(Instance, LockOfACrashedCopyIsTakenOver) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        char ok = pf::acquire_instance_lock("qmedt") ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        for (;;)
            pause();
    }
    close(ready[1]);
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    close(ready[0]);
    ASSERT_EQ(ok, 'y');
    EXPECT_EQ(content(), pid_line(holder));
    EXPECT_FALSE(pf::acquire_instance_lock("qmedt"));

    kill(holder, SIGKILL); // ends without releasing anything
    waitpid(holder, nullptr, 0);
    ASSERT_TRUE(fs::exists(lock)); // left behind
    EXPECT_TRUE(pf::acquire_instance_lock("qmedt"));
    EXPECT_EQ(content(), pid_line(getpid()));
    EXPECT_FALSE(child_acquires());
}

TEST_F(Instance, StaleLockFileOfADeadProcessIsTakenOver) {
    pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    waitpid(dead, nullptr, 0);
    std::ofstream(lock) << dead << "\n";
    EXPECT_TRUE(pf::acquire_instance_lock("qmedt"));
    EXPECT_EQ(content(), pid_line(getpid()));
}

TEST_F(Instance, LockPathFollowsTheEnvironment) {
    EXPECT_EQ(pf::instance_lock_path("qmedt"), lock);

    unsetenv("QMX_LOCK");
    setenv("XDG_RUNTIME_DIR", (dir + "/").c_str(), 1);
    EXPECT_EQ(pf::instance_lock_path("qmedt"), dir + "/qmedt.lock");

    std::string uid = std::to_string(getuid());
    fs::create_directory(dir + "/tmp");
    setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (dir + "/gone").c_str(), 1); // missing: not used
    EXPECT_EQ(pf::instance_lock_path("qmedt"), dir + "/tmp/qmedt-" + uid + ".lock");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(pf::instance_lock_path("qmedt"), dir + "/tmp/qmedt-" + uid + ".lock");
    unsetenv("TMPDIR");
    EXPECT_EQ(pf::instance_lock_path("qmedt"), "/tmp/qmedt-" + uid + ".lock");

    setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
    EXPECT_TRUE(pf::acquire_instance_lock("qmedt"));
    EXPECT_TRUE(fs::exists(dir + "/tmp/qmedt-" + uid + ".lock"));
}

} // namespace
