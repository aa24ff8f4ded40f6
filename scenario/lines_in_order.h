// The lines of a list's entries, made a run of blocks at a time on a few
// threads while the runs before are handed on, in list order.
#pragma once

#include "scenario/liststore.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace scn {

// make(out, entry, tag) appends the line of one entry; it must only read
// what the threads share. take(line) gets each line in order and returns
// false to stop (then no line after it is handed on). Nothing else may
// change the list meanwhile.
void LinesInOrder(const pf::ListStore& entries,
                  const std::function<void(std::string&, std::string_view, std::uint64_t)>& make,
                  const std::function<bool(std::string_view)>& take);

} // namespace scn
