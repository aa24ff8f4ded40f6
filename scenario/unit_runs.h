// The unit lines of a file, turned into Units entries and put into the
// sorted list in its own order: ASCII letters without regard to case, then
// file order for equal texts, as one-by-one sorted appends place them.
#pragma once

#include "os/parts.h"
#include "scenario/liststore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace scn {

// Lines are gathered in batches; each full batch is turned into entries and
// sorted on a thread of its own while the next is read (a PartsInOrder).
// Each run is then cut into blocks on the reading thread, so that the memory
// the blocks take is the memory the list's blocks can take again: the runs
// are merged into the list, each block freed once it is passed, and the
// entries are never held twice over.
class UnitRuns {
public:
    UnitRuns() = default;
    UnitRuns(const UnitRuns&) = delete;
    UnitRuns& operator=(const UnitRuns&) = delete;

    // One unit line, its line end stripped, and its file line.
    void add(std::string_view line, int line_no);
    // Puts every entry into `store` in order; take_id(file line) gives the
    // tag of each, called in that order. The file lines that hold a number
    // after their last field are appended to `extra`, ascending. What making
    // a run threw is rethrown here (or by add), and `store` is left alone.
    void put_into(pf::ListStore& store, const std::function<std::uint64_t(int)>& take_id,
                  std::vector<int>* extra = nullptr);

    // The lines of one batch, end to end, as read.
    struct Batch {
        std::string chars;
        std::vector<std::uint32_t> ends;
        std::vector<int> lines;
    };
    // Sorted entries of one run, a block at a time.
    struct Block {
        std::string chars;
        std::vector<std::uint32_t> ends;
        std::vector<int> lines;
    };
    struct Run {
        Batch input;  // until the run is made
        Block sorted; // the run as its thread made it, until it is cut into blocks
        std::vector<Block> blocks;
        std::vector<int> extra_lines; // lines with a number after the last field, in file order
    };

private:
    void hand_over();

    Batch batch_;
    std::vector<std::unique_ptr<Run>> runs_;
    pf::PartsInOrder making_; // after runs_: its threads end before the runs go
};

} // namespace scn
