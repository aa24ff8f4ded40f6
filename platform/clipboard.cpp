/*
 * Forwards clipboard reads and writes to the model's backend; without one, writes do nothing.
 */
#include "platform/clipboard.h"

#include "platform/backend.h"

namespace pf {

void set_clipboard(Model& m, const ClipData& data) {
    if (Backend* b = backend(m)) b->set_clipboard(data);
}

ClipData clipboard(Model& m) {
    Backend* b = backend(m);
    return b ? b->clipboard() : ClipData{};
}

} // namespace pf
