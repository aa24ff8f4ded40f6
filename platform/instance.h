// Detection of a previous running instance of the program, and the hand-off
// of a file from a later copy to the running one.
#pragma once

#include <string>

namespace pf {

// Takes the instance lock named `name` for this process. False when another
// running process holds it; a lock left by a dead process is taken over.
// True as well when no lock can be had at all (no place for it, locks not
// supported): nothing then shows another copy running.
bool acquire_instance_lock(const std::string& name);
void release_instance_lock();
// Where the lock lives: $QMX_LOCK when set; else $XDG_RUNTIME_DIR when it is
// a folder of ours that no one else can write to; else a folder of ours,
// mode 0700, under the temporary folder ($TMPDIR, else /tmp), made when
// missing. A folder of that name that belongs to another user, or that
// others can write to, is passed over for the next name of a fixed series,
// so every copy of ours still meets at the same place. Empty when there is
// no such place.
std::string instance_lock_path(const std::string& name);
// The socket beside the lock on which the holder takes requests.
std::string instance_socket_path(const std::string& name);

// Opens the holder's request socket (non-blocking); -1 when it cannot.
// Only the lock holder calls this; a RequestReader takes the requests.
int listen_for_requests(const std::string& name);
void stop_listening();
// Asks the copy that holds the lock to open `file` (made absolute here).
// Waits up to timeout_ms for the holder to take it (a copy still starting
// has not opened its socket yet). True when the holder acknowledged it.
bool hand_to_running_copy(const std::string& name, const std::string& file, int timeout_ms);

} // namespace pf
