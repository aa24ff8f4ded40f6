/*
 * Edits text in place for a one-line box; only the cut changes its length.
 */
#include "platform/edit_input.h"

#include <algorithm>

namespace pf {

void blank_line_breaks(std::string& text) {
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
}

void cut_to_limit(const res::Control& box, std::string& text) {
    // A limit of zero or below cuts nothing.
    if (box.limit > 0 && text.size() > static_cast<std::size_t>(box.limit)) text.resize(box.limit);
}

} // namespace pf
