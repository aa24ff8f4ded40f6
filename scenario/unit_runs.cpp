#include "scenario/unit_runs.h"

#include "scenario/entries.h"
#include "scenario/lines.h"
#include "os/parts.h"

#include <algorithm>
#include <bit>

namespace scn {
namespace {

constexpr std::size_t kBatchLines = std::size_t(1) << 15;
constexpr int kBlock = pf::ListStore::kBlock;

std::string_view piece(const std::string& chars, const std::vector<std::uint32_t>& ends, std::size_t i) {
    const std::uint32_t b = i == 0 ? 0 : ends[i - 1];
    return std::string_view(chars).substr(b, ends[i] - b);
}

// The unit entry of a unit line, into `out` (kept between lines so that no
// line costs an allocation). The fields are read from the third character.
// True when a number follows the last field.
bool unit_entry_of(std::string_view line, UNITREC& u, std::string& out) {
    u.dir = u.loc = u.st = u.fa = u.mv = u.x = u.y = 0;
    u.flags = 0;
    u.name.clear();
    const bool extra = ScanUnitLine(line.substr(std::min<std::size_t>(2, line.size())), u);
    out.clear();
    AppendUnitEntry(out, u);
    return extra;
}

// The entries of the run's lines, sorted by text and then by file order;
// the lines are freed first.
void make_run(UnitRuns::Run& run) {
    UnitRuns::Batch in = std::move(run.input);
    const std::size_t n = in.ends.size();
    std::string texts;
    texts.reserve(in.chars.size() + n * 8);
    std::vector<std::uint32_t> ends(n);
    struct Key {
        std::uint64_t hi, lo; // bytes 0-7 and 8-15, folded
        std::uint32_t at;     // place in the batch: grows in file order
    };
    std::vector<Key> keys(n);
    UNITREC u{};
    std::string entry;
    for (std::size_t i = 0; i < n; ++i) {
        if (unit_entry_of(piece(in.chars, in.ends, i), u, entry))
            run.extra_lines.push_back(in.lines[i]);
        keys[i] = {pf::nocase_word(entry, 0), pf::nocase_word(entry, 8), static_cast<std::uint32_t>(i)};
        texts += entry;
        ends[i] = static_cast<std::uint32_t>(texts.size());
    }
    std::string().swap(in.chars); // an assignment would keep the room
    std::vector<std::uint32_t>().swap(in.ends);
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        if (a.hi != b.hi)
            return a.hi < b.hi;
        if (a.lo != b.lo)
            return a.lo < b.lo;
        const int c = pf::compare_nocase(piece(texts, ends, a.at), piece(texts, ends, b.at));
        return c != 0 ? c < 0 : a.at < b.at;
    });
    UnitRuns::Block& out = run.sorted;
    out.chars.reserve(texts.size());
    out.ends.reserve(n);
    out.lines.reserve(n);
    for (const Key& k : keys) {
        out.chars += piece(texts, ends, k.at);
        out.ends.push_back(static_cast<std::uint32_t>(out.chars.size()));
        out.lines.push_back(in.lines[k.at]);
    }
}

// The sorted run in blocks of the list's size.
void cut_run(UnitRuns::Run& run) {
    UnitRuns::Block sorted = std::move(run.sorted);
    const std::size_t n = sorted.ends.size();
    run.blocks.resize((n + kBlock - 1) / kBlock);
    for (std::size_t k = 0; k < n; k += kBlock) {
        UnitRuns::Block& b = run.blocks[k / kBlock];
        const std::size_t m = std::min<std::size_t>(kBlock, n - k);
        const std::uint32_t from = k == 0 ? 0 : sorted.ends[k - 1];
        b.chars.assign(sorted.chars, from, sorted.ends[k + m - 1] - from);
        b.ends.resize(m);
        for (std::size_t i = 0; i < m; ++i)
            b.ends[i] = sorted.ends[k + i] - from;
        b.lines.assign(sorted.lines.begin() + static_cast<std::ptrdiff_t>(k),
                       sorted.lines.begin() + static_cast<std::ptrdiff_t>(k + m));
    }
}

// The next entry of one run, with its key; done once the run is passed.
struct Head {
    std::uint64_t hi = 0, lo = 0;
    std::string_view text;
    bool done = true;
};

// True when the head of run `a` goes before that of run `b`. Equal texts go
// in the order of their runs, which is file order; a run passed goes last.
bool before(const std::vector<Head>& heads, std::size_t a, std::size_t b) {
    const Head& x = heads[a];
    const Head& y = heads[b];
    if (x.done || y.done)
        return !x.done || (y.done && a < b);
    if (x.hi != y.hi)
        return x.hi < y.hi;
    if (x.lo != y.lo)
        return x.lo < y.lo;
    const int c = pf::compare_nocase(x.text, y.text);
    return c != 0 ? c < 0 : a < b;
}

// A tournament over the heads of the runs: each inner node keeps the run
// that lost there, node 0 the overall first, so that taking an entry costs
// one compare per level.
class Tournament {
public:
    explicit Tournament(const std::vector<Head>& heads) : heads_(heads), leaves_(heads.size()), node_(leaves_) {
        std::vector<std::size_t> won(2 * leaves_);
        for (std::size_t i = 0; i < leaves_; ++i)
            won[leaves_ + i] = i;
        for (std::size_t n = leaves_ - 1; n >= 1; --n) {
            const std::size_t a = won[2 * n], b = won[2 * n + 1];
            const bool a_first = before(heads_, a, b);
            won[n] = a_first ? a : b;
            node_[n] = a_first ? b : a;
        }
        node_[0] = won[1];
    }
    std::size_t first() const { return node_[0]; }
    // The first run's head has changed: it plays its way up again.
    void replay() {
        std::size_t run = node_[0];
        for (std::size_t n = (leaves_ + run) / 2; n >= 1; n /= 2)
            if (before(heads_, node_[n], run))
                std::swap(node_[n], run);
        node_[0] = run;
    }

private:
    const std::vector<Head>& heads_;
    std::size_t leaves_; // a power of two
    std::vector<std::size_t> node_;
};

} // namespace

void UnitRuns::add(std::string_view line, int line_no) {
    batch_.chars.append(line);
    batch_.ends.push_back(static_cast<std::uint32_t>(batch_.chars.size()));
    batch_.lines.push_back(line_no);
    if (batch_.lines.size() == kBatchLines)
        hand_over();
}

// The batch becomes a run on a thread of its own; runs are cut into blocks
// here, in order, as they are made.
void UnitRuns::hand_over() {
    runs_.push_back(std::make_unique<Run>());
    Run* run = runs_.back().get();
    run->input = std::move(batch_);
    batch_ = Batch{};
    making_.add([run](int) { make_run(*run); }, [run](int) { cut_run(*run); });
}

void UnitRuns::put_into(pf::ListStore& store, const std::function<std::uint64_t(int)>& take_id,
                        std::vector<int>* extra) {
    // A section of one batch is sorted here; the last batch of a longer one
    // goes to a thread of its own like the others.
    if (!batch_.lines.empty() && runs_.empty()) {
        runs_.push_back(std::make_unique<Run>());
        runs_.back()->input = std::move(batch_);
        batch_ = Batch{};
        make_run(*runs_.back());
        cut_run(*runs_.back());
    } else if (!batch_.lines.empty()) {
        hand_over();
    }
    making_.finish();
    if (extra)
        for (const std::unique_ptr<Run>& r : runs_)
            extra->insert(extra->end(), r->extra_lines.begin(), r->extra_lines.end());

    // Each run's place: its block and the entry in it.
    std::vector<std::pair<std::size_t, std::size_t>> at(runs_.size());
    std::vector<Head> heads(std::bit_ceil(std::max<std::size_t>(runs_.size(), 1)));
    auto load = [&](std::size_t r) {
        const auto [b, i] = at[r];
        Head& h = heads[r];
        h.done = b == runs_[r]->blocks.size();
        if (h.done)
            return;
        const Block& blk = runs_[r]->blocks[b];
        h.text = piece(blk.chars, blk.ends, i);
        h.hi = pf::nocase_word(h.text, 0);
        h.lo = pf::nocase_word(h.text, 8);
    };
    for (std::size_t r = 0; r < runs_.size(); ++r)
        load(r);
    Tournament order(heads);

    // The texts taken wait in blocks of the list's size; blocks of the runs
    // that are passed are freed once what was taken from them is stored.
    std::string_view texts[kBlock];
    std::uint64_t tags[kBlock];
    int n = 0;
    std::vector<Block*> passed;
    const bool fill = store.size() == 0;
    auto store_taken = [&] {
        if (fill) {
            store.append_block(texts, tags, n);
        } else {
            for (int i = 0; i < n; ++i)
                store.insert_sorted(texts[i], tags[i]);
        }
        n = 0;
        for (Block* b : passed) {
            Block gone;
            std::swap(*b, gone); // frees the room too, which an assignment would keep
        }
        passed.clear();
    };
    for (std::size_t r = order.first(); !heads[r].done; r = order.first()) {
        auto& [b, i] = at[r];
        Block& blk = runs_[r]->blocks[b];
        texts[n] = heads[r].text;
        tags[n++] = take_id(blk.lines[i]);
        if (++i == blk.ends.size()) {
            passed.push_back(&blk);
            ++b;
            i = 0;
        }
        if (n == kBlock)
            store_taken();
        load(r);
        order.replay();
    }
    store_taken();
    runs_.clear();
}

} // namespace scn
