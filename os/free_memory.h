// Hands the heap's free pages back to the system. The allocator keeps what
// a large structure freed for the next allocation; after a window that held
// hundreds of megabytes closes, the editor gives it back instead.
#pragma once

namespace pf {

void release_free_memory();

} // namespace pf
