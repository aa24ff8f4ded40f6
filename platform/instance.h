// Detection of a previous running instance of the program.
#pragma once

#include <string>

namespace pf {

// Takes the instance lock named `name` for this process. False when another
// running process holds it; a lock left by a dead process is taken over.
bool acquire_instance_lock(const std::string& name);
void release_instance_lock();
// Where the lock lives ($XDG_RUNTIME_DIR, else the temporary folder), or the
// file $QMX_LOCK names.
std::string instance_lock_path(const std::string& name);

} // namespace pf
