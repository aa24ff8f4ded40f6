// Work on a long list spread over a few threads, each taking its own part:
// reading a scenario's units, writing its lines, building the map's index.
#pragma once

#include <functional>

namespace pf {

// Threads such work takes at most: the processors, up to four.
int part_threads();

// Calls fn(0) to fn(parts - 1), part 0 on the calling thread and each other
// on a thread of its own; a part whose thread cannot be started runs on the
// calling thread. Returns once every part has ended, rethrowing what the
// first failed part threw.
void run_parts(int parts, const std::function<void(int)>& fn);

} // namespace pf
