// Hands the heap's free pages back to the system. The allocator keeps what
// a large structure freed for the next allocation; after a window that held
// hundreds of megabytes closes, the editor gives it back instead.
#pragma once

namespace pf {

void release_free_memory();

// Makes every thread of the process allocate from one heap, so that what
// one thread frees is taken again by the next thread's allocations: a list
// built on several threads out of runs made on several others then takes
// the room the runs gave back. Call it before any thread is started.
void share_one_heap();

} // namespace pf
