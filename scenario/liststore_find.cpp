// Scanning a list store's entries in order from one of them.
#include "scenario/liststore.h"

namespace pf {

// The starting entry is located once, and from there block, position and index step together, so
// the walk wraps at either end without another lookup. A `from` outside the list, which includes
// an empty list, gives -1.
int ListStore::find(int from, bool forward, const std::function<bool(std::string_view)>& match) const {
    if (from < 0 || from >= size_) return -1;
    int b, p;
    locate(from, b, p);
    const int last_block = static_cast<int>(blocks_.size()) - 1;
    int index = from;
    for (int seen = 0; seen < size_; ++seen) {
        if (match(blocks_[b]->text(p))) return index;
        if (forward) {
            ++index;
            if (++p >= blocks_[b]->count()) {
                p = 0;
                // Empty blocks are stepped over; size_ is above zero here, so some block ends this
                // loop.
                do b = b == last_block ? 0 : b + 1; while (blocks_[b]->count() == 0);
                if (index == size_) index = 0;
            }
        } else {
            --index;
            if (--p < 0) {
                do b = b == 0 ? last_block : b - 1; while (blocks_[b]->count() == 0);
                p = blocks_[b]->count() - 1;
                if (index < 0) index = size_ - 1;
            }
        }
    }
    return -1;
}

} // namespace pf
