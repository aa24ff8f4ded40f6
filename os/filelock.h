// Advisory locks on files (flock): the system drops a lock when its holder
// ends, however it ends, so a lock still held means its holder still runs.
#pragma once

#include <string>

namespace pf {

// Creates `path` (it must not exist) and holds its lock. The descriptor,
// or -1 when the file exists already or cannot be made.
int create_locked_file(const std::string& path);
void release_locked_file(int fd);
// Whether some open descriptor, of this process or another, holds the
// lock of `path`. False when the file does not exist.
bool file_is_locked(const std::string& path);

} // namespace pf
