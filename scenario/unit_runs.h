// The unit lines of a file, turned into Units entries and put into the
// sorted list in its own order: ASCII letters without regard to case, then
// file order for equal texts, as one-by-one sorted appends place them.
#pragma once

#include "os/parts.h"
#include "scenario/liststore.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace scn {

// Lines are gathered in batches; each full batch is turned into entries,
// sorted and cut into blocks on a thread of its own while the next is read
// (a PartsInOrder). The runs are then merged into the list by key ranges, a
// part on each thread, each block freed once it is passed, so that the
// entries are never held twice over (when the threads share one heap,
// pf::share_one_heap).
class UnitRuns {
public:
    UnitRuns() = default;
    UnitRuns(const UnitRuns&) = delete;
    UnitRuns& operator=(const UnitRuns&) = delete;

    // One unit line, its line end stripped, and its file line.
    void add(std::string_view line, int line_no);
    // Puts every entry into `store` in order, the i-th of them tagged
    // first_tag + i, and appends the file line of each to `entry_lines` in
    // that order. The file lines that hold a number after their last field
    // are appended to `extra`, ascending. What making a run threw is
    // rethrown here (or by add), and `store` is left alone.
    void put_into(pf::ListStore& store, std::uint64_t first_tag, std::vector<int>& entry_lines,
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
        Batch input; // until the run is made
        std::vector<Block> blocks; // sorted, each of the list's block size but the last
        std::vector<int> extra_lines; // lines with a number after the last field, in file order
    };

private:
    void hand_over();

    Batch batch_;
    std::vector<std::unique_ptr<Run>> runs_;
    pf::PartsInOrder making_; // after runs_: its threads end before the runs go
};

} // namespace scn
