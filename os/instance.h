// Detection of a previous running instance of the program, and the hand-off
// of a file from a later copy to the running one.
#pragma once

#include <string>
#include <sys/types.h>

namespace pf {

// Why the instance lock was not taken.
struct LockRefusal {
    enum class Kind {
        None,
        Running,   // another copy of ours holds it
        OtherUser, // another user's process holds it (the lock named by $QMX_LOCK)
        NoPlace,   // no lock can be had: no safe folder, or the file cannot be made or locked
    } kind = Kind::None;
    std::string text; // what the user is told: the file or folders and what is wrong (empty for Running)
};

// The instance lock of this process: held from acquire() to release() or
// the end of the object.
class InstanceLock {
public:
    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock() { release(); }

    // Takes the lock named `name` for this process; a lock left by a dead
    // process is taken over. False when it is not taken, and why in
    // *refusal when given.
    bool acquire(const std::string& name, LockRefusal* refusal = nullptr);
    // Removes the lock file (when this process took it) and lets it go.
    void release();

private:
    int fd_ = -1;
    pid_t pid_ = 0; // the process that took it; a forked child does not hold it
    std::string file_;
};
// Where the lock lives: $QMX_LOCK when set; else $XDG_RUNTIME_DIR when it is
// a folder of ours that no one else can write to; else our folder
// NAME-UID under the temporary folder ($TMPDIR, else /tmp); else, when that
// one is not safe, our folder $XDG_STATE_HOME/NAME/run (else under
// ~/.local/state), the same for every copy of ours. Each of the two is made
// with mode 0700 when missing and checked once opened: a folder, not a
// link, ours, that no one else may write to (a looser mode is closed to
// 0700). Empty when neither passes, and then *why names both and what is
// wrong with each.
std::string instance_lock_path(const std::string& name, std::string* why = nullptr);
// The socket beside the lock on which the holder takes requests.
std::string instance_socket_path(const std::string& name);

// The holder's request socket beside the lock, from listen() to stop() or
// the end of the object. Only the lock holder listens; a RequestReader
// takes the requests.
class Handoff {
public:
    Handoff() = default;
    Handoff(const Handoff&) = delete;
    Handoff& operator=(const Handoff&) = delete;
    ~Handoff() { stop(); }

    // Opens the socket (non-blocking), in place of one opened before;
    // its descriptor, or -1 when it cannot.
    int listen(const std::string& name);
    // Closes the socket and removes its name.
    void stop();

private:
    int fd_ = -1;
    std::string path_;
};
// Asks the copy that holds the lock to open `file` (made absolute here).
// Waits up to timeout_ms for the holder to take it (a copy still starting
// has not opened its socket yet). True when the holder acknowledged it.
bool hand_to_running_copy(const std::string& name, const std::string& file, int timeout_ms);

} // namespace pf
