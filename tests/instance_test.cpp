// Previous-instance lock: refused while another process holds it, taken
// over once the holder has ended, however it ended; where it lives; and the
// hand-off of a file to the copy that holds it.
#include "os/instance.h"

#include "os/request_reader.h"
#include "support/files.h"
#include "support/slow_sender.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

int socket_fd(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    std::strncpy(sa.sun_path, path.c_str(), sizeof sa.sun_path - 1);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) return fd;
    if (fd >= 0) close(fd);
    return -1;
}

class Instance : public ::testing::Test {
protected:
    void SetUp() override { setenv("QMX_LOCK", lock.c_str(), 1); }
    void TearDown() override {
        reader.reset();
        handoff.stop();
        held.release();
    }
    // Whether a separate process gets the lock.
    static bool child_acquires() {
        pid_t pid = fork();
        if (pid == 0)
            _exit(pf::InstanceLock().acquire("qmedt") ? 0 : 3); // held until the child ends
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status));
        return WEXITSTATUS(status) == 0;
    }
    // Takes the requests that come to `fd`, as the editor does.
    void read_requests(int fd) {
        reader = std::make_unique<pf::RequestReader>(fd, [this](const std::string& path) {
            std::lock_guard lk(mu);
            taken.push_back(path);
            came.notify_all();
        });
        ASSERT_TRUE(reader->running());
    }
    // The next request taken, waited for up to five seconds.
    std::optional<std::string> wait_for_request() {
        std::unique_lock lk(mu);
        if (!came.wait_for(lk, std::chrono::seconds(5), [&] { return next < taken.size(); })) return std::nullopt;
        return taken[next++];
    }
    std::vector<std::string> requests() {
        std::lock_guard lk(mu);
        return taken;
    }
    std::string content() {
        return qmtest::ReadBytes(lock);
    }
    static std::string pid_line(pid_t pid) { return std::to_string(pid) + "\n"; }

    pf::InstanceLock held;
    pf::Handoff handoff;
    std::unique_ptr<pf::RequestReader> reader;
    std::mutex mu;
    std::condition_variable came;
    std::vector<std::string> taken;
    std::size_t next = 0;
    qmtest::SavedEnv env{"QMX_LOCK", "XDG_RUNTIME_DIR", "TMPDIR", "XDG_STATE_HOME"};
    qmtest::ScratchDir scratch{"qm_lock"};
    std::string dir = scratch.str();
    std::string lock = dir + "/qmedt.lock";
};

TEST_F(Instance, SecondCopyIsRefusedWhileTheFirstHoldsTheLock) {
    EXPECT_TRUE(child_acquires()); // free: the child takes it and ends
    ASSERT_TRUE(held.acquire("qmedt"));
    EXPECT_EQ(content(), pid_line(getpid())); // reading the file keeps the lock
    EXPECT_FALSE(child_acquires());
    EXPECT_FALSE(child_acquires());
    EXPECT_TRUE(held.acquire("qmedt")); // the holder itself
    EXPECT_EQ(content(), pid_line(getpid()));

    held.release();
    EXPECT_FALSE(fs::exists(lock));
    EXPECT_TRUE(child_acquires());
}

TEST_F(Instance, LockOfACrashedCopyIsTakenOver) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        pf::InstanceLock child;
        char ok = child.acquire("qmedt") ? 'y' : 'n';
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
    EXPECT_FALSE(held.acquire("qmedt"));

    kill(holder, SIGKILL); // ends without releasing anything
    waitpid(holder, nullptr, 0);
    ASSERT_TRUE(fs::exists(lock)); // left behind
    EXPECT_TRUE(held.acquire("qmedt"));
    EXPECT_EQ(content(), pid_line(getpid()));
    EXPECT_FALSE(child_acquires());
}

TEST_F(Instance, StaleLockFileOfADeadProcessIsTakenOver) {
    pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    waitpid(dead, nullptr, 0);
    std::ofstream(lock) << dead << "\n";
    EXPECT_TRUE(held.acquire("qmedt"));
    EXPECT_EQ(content(), pid_line(getpid()));
}

TEST_F(Instance, LockPathFollowsTheEnvironment) {
    EXPECT_EQ(pf::instance_lock_path("qmedt"), lock);
    EXPECT_EQ(pf::instance_socket_path("qmedt"), dir + "/qmedt.sock");

    unsetenv("QMX_LOCK");
    setenv("XDG_RUNTIME_DIR", (dir + "/").c_str(), 1);
    EXPECT_EQ(pf::instance_lock_path("qmedt"), dir + "/qmedt.lock");

    // Without a runtime folder: a folder of our own under the temporary one.
    std::string uid = std::to_string(getuid());
    fs::create_directory(dir + "/tmp");
    setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (dir + "/gone").c_str(), 1); // missing: not used
    const std::string own = dir + "/tmp/qmedt-" + uid;
    EXPECT_EQ(pf::instance_lock_path("qmedt"), own + "/qmedt.lock");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(pf::instance_lock_path("qmedt"), own + "/qmedt.lock");
    EXPECT_EQ(pf::instance_socket_path("qmedt"), own + "/qmedt.sock");
    struct stat st;
    ASSERT_EQ(lstat(own.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    unsetenv("TMPDIR");
    EXPECT_EQ(pf::instance_lock_path("qmedt"), "/tmp/qmedt-" + uid + "/qmedt.lock");

    setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
    EXPECT_TRUE(held.acquire("qmedt"));
    EXPECT_TRUE(fs::exists(own + "/qmedt.lock"));
}

// Runs a shell command as uid 65534, to make what another user would make.
bool as_other_user(const std::string& cmd) {
    return std::system(("setpriv --reuid=65534 --regid=65534 --clear-groups -- sh -c '" + cmd + "'").c_str()) == 0;
}
bool root_with_setpriv() { return getuid() == 0 && std::system("command -v setpriv >/dev/null 2>&1") == 0; }

// A place that someone else could write to is never used for the lock, so
// no one else can block our start or let two of our copies run: a folder
// under the temporary one that fails the checks leads to one fixed folder
// of the user's, where every copy of ours meets.
TEST_F(Instance, AFolderThatIsNotSafeLeadsToTheUsersOwnFolder) {
    unsetenv("QMX_LOCK");
    fs::create_directory(dir + "/tmp");
    chmod(dir.c_str(), 0755);
    chmod((dir + "/tmp").c_str(), 01777); // shared, as /tmp is
    setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
    setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
    const std::string own = dir + "/tmp/qmedt-" + std::to_string(getuid());
    const std::string fallback = dir + "/state/qmedt/run";

    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    chmod(dir.c_str(), 0777);
    EXPECT_EQ(pf::instance_lock_path("qmedt"), own + "/qmedt.lock");
    chmod(dir.c_str(), 0755);
    unsetenv("XDG_RUNTIME_DIR");

    // Our own folder with loose modes that others cannot write through is
    // closed to 0700 and used.
    chmod(own.c_str(), 0755);
    EXPECT_EQ(pf::instance_lock_path("qmedt"), own + "/qmedt.lock");
    struct stat st;
    ASSERT_EQ(stat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_FALSE(fs::exists(fallback));

    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"ours, others may write to it", [&] { fs::create_directory(own); chmod(own.c_str(), 0777); }},
        {"a link to a folder of ours", [&] { fs::create_directory_symlink(dir + "/state", own); }},
        {"a file", [&] { qmtest::WriteBytes(own, ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(own);
        c.make();
        EXPECT_EQ(pf::instance_lock_path("qmedt"), fallback + "/qmedt.lock");
        ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        ASSERT_TRUE(held.acquire("qmedt"));
        EXPECT_FALSE(child_acquires()); // every copy meets at the same lock
        held.release();
    }
    EXPECT_TRUE(fs::is_regular_file(own)); // what was there stays as it was

    if (!root_with_setpriv()) GTEST_SKIP() << "folders of another user need root and setpriv to make";
    // Another user makes our folder's name and those of the old series first.
    fs::remove(own);
    std::string names = own;
    for (int i = 1; i < 8; ++i) names += " " + own + "." + std::to_string(i);
    ASSERT_TRUE(as_other_user("mkdir -m 0700 " + names));
    ASSERT_EQ(lstat(own.c_str(), &st), 0);
    ASSERT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(pf::instance_lock_path("qmedt"), fallback + "/qmedt.lock");
    ASSERT_TRUE(held.acquire("qmedt"));
    EXPECT_FALSE(child_acquires());
    EXPECT_TRUE(fs::exists(fallback + "/qmedt.lock"));
}

// When neither folder is safe no lock can be had, and the start is refused
// with both folders named and what is wrong with each.
TEST_F(Instance, WithoutASafeFolderNoLockIsTakenAndBothFoldersAreNamed) {
    unsetenv("QMX_LOCK");
    unsetenv("XDG_RUNTIME_DIR");
    fs::create_directories(dir + "/tmp");
    fs::create_directories(dir + "/state/qmedt");
    setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
    setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
    const std::string own = dir + "/tmp/qmedt-" + std::to_string(getuid());
    const std::string fallback = dir + "/state/qmedt/run";
    fs::create_directory(dir + "/elsewhere");
    fs::create_directory_symlink(dir + "/elsewhere", own);
    fs::create_directory_symlink(dir + "/elsewhere", fallback);

    std::string why;
    EXPECT_EQ(pf::instance_lock_path("qmedt", &why), "");
    pf::LockRefusal refusal;
    EXPECT_FALSE(held.acquire("qmedt", &refusal));
    EXPECT_EQ(refusal.kind, pf::LockRefusal::Kind::NoPlace);
    EXPECT_EQ(refusal.text, "There is no safe folder for its lock: not " + own + " (it is a link), nor " + fallback +
                                " (it is a link).");
    EXPECT_EQ(refusal.text, why);
    EXPECT_TRUE(fs::is_empty(dir + "/elsewhere"));

    // A lock that cannot be made where $QMX_LOCK names it is refused too.
    setenv("QMX_LOCK", (dir + "/missing/qmedt.lock").c_str(), 1);
    EXPECT_FALSE(held.acquire("qmedt", &refusal));
    EXPECT_EQ(refusal.kind, pf::LockRefusal::Kind::NoPlace);
    EXPECT_EQ(refusal.text, "The lock " + dir + "/missing/qmedt.lock cannot be made: No such file or directory.");
}

// $QMX_LOCK in a folder that users share: a lock another user's copy holds
// is named as theirs, not as a copy of ours already running.
TEST_F(Instance, ALockHeldByAnotherUserSaysWhoHoldsIt) {
    if (!root_with_setpriv()) GTEST_SKIP() << "another user's copy needs root and setpriv to run";
    chmod(dir.c_str(), 01777);
    qmtest::WriteBytes(lock, ""); // ours: the holder is known by its process, not by the file
    chmod(lock.c_str(), 0644);
    // The other user's holder keeps the lock until its input ends.
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    const std::string marker = dir + "/held";
    pid_t other = fork();
    if (other == 0) {
        dup2(input[0], 0);
        close(input[1]);
        execlp("setpriv", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--", "flock", "-x",
               lock.c_str(), "-c", ("echo > " + marker + "; exec cat").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    for (int i = 0; i < 500 && !fs::exists(marker); ++i) usleep(10000);
    ASSERT_TRUE(fs::exists(marker));
    pf::LockRefusal refusal;
    EXPECT_FALSE(held.acquire("qmedt", &refusal));
    EXPECT_EQ(refusal.kind, pf::LockRefusal::Kind::OtherUser);
    EXPECT_EQ(refusal.text, "The lock " + lock + " is held by user nobody (uid 65534).");
    close(input[1]);
    waitpid(other, nullptr, 0);

    // Held by a copy of ours, it is the copy already running.
    ASSERT_TRUE(held.acquire("qmedt"));
    pid_t second = fork();
    if (second == 0) {
        pf::LockRefusal r;
        _exit(!pf::InstanceLock().acquire("qmedt", &r) && r.kind == pf::LockRefusal::Kind::Running ? 0 : 3);
    }
    int status = 0;
    waitpid(second, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// flock needs no write right: a lock file we may only read still locks.
TEST_F(Instance, ReadOnlyLockFileStillLocks) {
    // As root every file is writable, so the copies run as another user.
    const bool root = getuid() == 0;
    if (root) {
        ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
        chmod(dir.c_str(), 0755);
    }
    qmtest::WriteBytes(lock, "");
    if (root) {
        ASSERT_EQ(chown(lock.c_str(), 65534, 65534), 0);
    }
    chmod(lock.c_str(), 0400);
    chmod(dir.c_str(), 0555); // nor may the file be made anew

    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t holder = fork();
    if (holder == 0) {
        if (root && setuid(65534) != 0) _exit(4);
        pf::InstanceLock child;
        char ok = access(lock.c_str(), W_OK) != 0 && child.acquire("qmedt") ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        (void)!read(done[0], &ok, 1);
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
    pid_t second = fork();
    if (second == 0) {
        if (root && setuid(65534) != 0) _exit(4);
        _exit(held.acquire("qmedt") ? 0 : 3);
    }
    int status = 0;
    waitpid(second, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3); // refused
    (void)!write(done[1], "x", 1);
    waitpid(holder, nullptr, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
    chmod(dir.c_str(), 0700);
    EXPECT_EQ(content(), ""); // no pid written, and nothing else
}

// The holder's request socket: a later copy hands it a file by its
// absolute path and learns that it was taken.
TEST_F(Instance, FileIsHandedToTheRunningCopy) {
    ASSERT_TRUE(held.acquire("qmedt"));
    EXPECT_FALSE(pf::hand_to_running_copy("qmedt", "/x.scn", 100)); // not listening yet
    const int fd = handoff.listen("qmedt");
    ASSERT_GE(fd, 0);
    read_requests(fd);

    struct Case {
        std::string given, taken;
    };
    const Case cases[] = {
        {"/data/A Battle.SCN", "/data/A Battle.SCN"},
        {"rel/x.scn", fs::current_path().string() + "/rel/x.scn"},
        {std::string("/\xe9t\xe9.scn"), std::string("/\xe9t\xe9.scn")}, // bytes, not text
    };
    for (const Case& c : cases) {
        pid_t pid = fork();
        if (pid == 0) _exit(pf::hand_to_running_copy("qmedt", c.given, 5000) ? 0 : 3);
        const std::optional<std::string> got = wait_for_request();
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_EQ(got.value_or("(none)"), c.taken);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.given;
    }
    reader.reset();
    handoff.stop();
    EXPECT_FALSE(fs::exists(dir + "/qmedt.sock"));
    EXPECT_FALSE(pf::hand_to_running_copy("qmedt", "/x.scn", 100));
}

// A copy that is still starting has its socket a moment later; the hand-off
// waits for it, and a socket far down a long path is still reached.
TEST_F(Instance, HandOffWaitsForACopyStillStartingAndTakesLongPaths) {
    std::string deep = dir;
    while (deep.size() < 200) deep += "/folder-of-some-length";
    fs::create_directories(deep);
    setenv("QMX_LOCK", (deep + "/qmedt.lock").c_str(), 1);
    ASSERT_TRUE(held.acquire("qmedt"));
    pid_t pid = fork();
    if (pid == 0) _exit(pf::hand_to_running_copy("qmedt", "/late.scn", 5000) ? 0 : 3);
    usleep(200000);
    const int fd = handoff.listen("qmedt");
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(fs::exists(deep + "/qmedt.sock"));
    read_requests(fd);
    const std::optional<std::string> got = wait_for_request();
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(got.value_or("(none)"), "/late.scn");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A sender that gives one byte every 1.5 s has 2 s for the whole request,
// not 2 s for each byte; meanwhile another copy's request is taken at once,
// and the same sender's second connection is closed while its first is read.
TEST_F(Instance, ASlowSenderHoldsUpNoOtherRequestAndHasOneDeadline) {
    ASSERT_TRUE(held.acquire("qmedt"));
    const int fd = handoff.listen("qmedt");
    ASSERT_GE(fd, 0);
    read_requests(fd);
    const std::string socket = pf::instance_socket_path("qmedt");
    qmtest::SlowSender slow(socket, std::string("/slow.scn") + '\0', 1500);
    while (slow.sent() < 1 && slow.ended() == -1) usleep(1000);

    pid_t fast = fork();
    if (fast == 0) _exit(pf::hand_to_running_copy("qmedt", "/fast.scn", 5000) ? 0 : 3);
    EXPECT_EQ(wait_for_request().value_or("(none)"), "/fast.scn");
    EXPECT_EQ(slow.sent(), 1); // taken before the slow sender's second byte
    int status = 0;
    waitpid(fast, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(slow.wait(), 2); // closed at 2 s, between its second and third byte
    EXPECT_EQ(requests(), std::vector<std::string>{"/fast.scn"});
}

// A connection of this process to the holder's socket, with `bytes` sent;
// what it answers before it closes (waited for up to five seconds).
int connect_and_send(const std::string& socket, const std::string& bytes) {
    const int fd = socket_fd(socket);
    if (fd >= 0) (void)!send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    return fd;
}
std::string answer(int fd) {
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string got;
    char buf[16];
    ssize_t n;
    while ((n = recv(fd, buf, sizeof buf, 0)) > 0) got.append(buf, static_cast<std::size_t>(n));
    const bool timed_out = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    close(fd);
    return timed_out ? "(no end)" : got; // closed, or reset with our bytes unread
}

// While one request of a process is read, its second connection is closed
// unanswered; once the first is done, the next one is read again.
TEST_F(Instance, OneSenderHasOneRequestReadAtATime) {
    ASSERT_TRUE(held.acquire("qmedt"));
    const int fd = handoff.listen("qmedt");
    ASSERT_GE(fd, 0);
    const std::string socket = pf::instance_socket_path("qmedt");
    const int first = connect_and_send(socket, "/a");
    const int second = connect_and_send(socket, std::string("/b.scn") + '\0');
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    read_requests(fd);
    EXPECT_EQ(answer(second), "");
    (void)!send(first, ".scn\0", 5, MSG_NOSIGNAL);
    EXPECT_EQ(answer(first), "ok\n");
    EXPECT_EQ(answer(connect_and_send(socket, std::string("/c.scn") + '\0')), "ok\n");
    EXPECT_EQ(requests(), (std::vector<std::string>{"/a.scn", "/c.scn"}));
}

} // namespace
